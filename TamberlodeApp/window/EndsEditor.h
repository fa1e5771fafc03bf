#pragma once

#include "TamberlodeApp/window/CellEditor.h"

#include <QFrame>
#include <QPointer>

class QLabel;

namespace tamberlode {

class AppModel;
struct ReviewAccount;

// A field that edits one stored value in place: the plain value while it has
// focus, committed on Return or when focus leaves, Escape abandoning the text.
class EditField : public CellEditor {
    Q_OBJECT

public:
    using Commit = std::function<bool(const QString &)>;
    EditField(AppModel *model, Commit commit, QWidget *parent);

    void setTexts(const EditTexts &texts);
    const EditTexts &texts() const { return m_texts; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Commit m_commit;
    EditTexts m_texts;
    bool m_cancelled = false;
};

// The balances editor of the balance banner: the account's opening and
// closing balance as printed, each editable.
class EndsEditor : public QFrame {
    Q_OBJECT

public:
    EndsEditor(AppModel *model, QWidget *parent);
    void update(const ReviewAccount &account);
    EditField *openingField() const { return m_opening; }
    EditField *closingField() const { return m_closing; }

private:
    QLabel *m_openingLabel;
    QLabel *m_closingLabel;
    EditField *m_opening;
    EditField *m_closing;
};

} // namespace tamberlode
