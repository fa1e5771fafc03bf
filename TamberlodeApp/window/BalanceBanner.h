#pragma once

#include "TamberlodeApp/window/BalanceBannerContent.h"
#include "TamberlodeApp/window/Notice.h"

#include <QPointer>
#include <QUuid>

class QBoxLayout;
class QFrame;
class QLabel;
class QPushButton;

namespace tamberlode {

class AppModel;
class EndsEditor;

// Whether the current account's rows lead from its opening to its closing
// balance, the arithmetic, where to look, and the actions that settle it.
class BalanceBanner : public Notice {
    Q_OBJECT

public:
    BalanceBanner(AppModel *model, QWidget *parent);

    void update(const ReviewAccount &account, qsizetype suspectRows);
    const BalanceBannerContent &content() const { return m_content; }

    QPushButton *balancesButton() const { return m_balances; }
    QPushButton *likelyRowsButton() const { return m_likely; }
    QPushButton *exportAnywayButton() const { return m_exportAnyway; }
    QPushButton *undoCheckedButton() const { return m_undoChecked; }
    QLabel *arithmeticLabel() const { return m_arithmetic; }
    QLabel *hintLabel() const { return m_hint; }
    // The balances editor, in a popup under "Balances…".
    EndsEditor *endsEditor() const { return m_editor; }
    void openEndsEditor();
    bool buttonsStacked() const;

protected:
    void becamePresent() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitButtons();

    QPointer<AppModel> m_model;
    QUuid m_account;
    BalanceBannerContent m_content;
    QLabel *m_arithmetic;
    QLabel *m_hint;
    QPushButton *m_balances;
    QPushButton *m_likely;
    QPushButton *m_exportAnyway;
    QPushButton *m_undoChecked;
    QWidget *m_buttons;
    QBoxLayout *m_buttonLayout;
    QFrame *m_popup;
    EndsEditor *m_editor;
};

} // namespace tamberlode
