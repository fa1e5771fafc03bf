#pragma once

#include "TamberlodeApp/window/EditTexts.h"

#include <QLineEdit>
#include <QPointer>

#include <functional>

class QKeyEvent;

namespace tamberlode {

class AppModel;

// What committing a typed text came to.
enum class CommitResult { unchanged, accepted, refused };

// The one inline text editor of the grid and the balances editor. While it is
// counted it adds one to the model's `editingCells`, so that "Delete Rows"
// waits and Delete edits the text; it takes its count back exactly once,
// however it closes.
class CellEditor : public QLineEdit {
    Q_OBJECT

public:
    CellEditor(AppModel *model, QWidget *parent);
    ~CellEditor() override;

    // Hands the typed text to `commit` when it differs from both forms of the
    // value; a refusal sounds the desktop's alert and says why under the editor.
    CommitResult commitTyped(const EditTexts &texts,
                             const std::function<bool(const QString &)> &commit);

    void setCounted(bool counted);
    bool counted() const { return m_counted; }

    // Inside the editor the window's shortcuts win over the line edit's own
    // key bindings, except deleting a word, undo and redo and the clipboard,
    // which edit the text. Plain keys always go to the text.
    enum class KeyOwner { editor, window, lineEdit };
    static KeyOwner keyOwner(const QKeyEvent &event);

protected:
    bool event(QEvent *event) override;

private:
    QPointer<AppModel> m_model;
    bool m_counted = false;
};

} // namespace tamberlode
