/*
 * Edits one value inline, deciding whether typed text is committed and who gets a key press.
 * commitTyped passes a changed text to the caller's function and reports the outcome. setCounted
 * moves the model's total of open editors in step with m_counted. When Qt offers a key as a
 * shortcut override, event asks keyOwner whether the editor, the window or the plain line edit
 * handles it.
 */
#include "TamberlodeApp/window/CellEditor.h"

#include "Platform/Desktop.h"
#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/window/FieldAlert.h"

#include <QKeyEvent>

#include <array>

namespace tamberlode {

CellEditor::CellEditor(AppModel *model, QWidget *parent) : QLineEdit(parent), m_model(model) {
    setFrame(false);
}

CommitResult CellEditor::commitTyped(const EditTexts &texts,
                                     const std::function<bool(const QString &)> &commit) {
    const QString typed = text();
    if (!texts.shouldCommit(typed))
        return CommitResult::unchanged;
    if (commit(typed))
        return CommitResult::accepted;
    Desktop::beep();
    if (!texts.refusal.isEmpty())
        FieldAlert::showUnder(this, texts.refusal);
    return CommitResult::refused;
}

CellEditor::~CellEditor() {
    setCounted(false);
}

void CellEditor::setCounted(bool counted) {
    // A repeated state changes nothing, so an editor that gave back its count before it is
    // destroyed subtracts one, not two.
    if (counted == m_counted)
        return;
    m_counted = counted;
    if (m_model)
        m_model->setEditingCells(m_model->editingCells() + (counted ? 1 : -1));
}

CellEditor::KeyOwner CellEditor::keyOwner(const QKeyEvent &event) {
    static constexpr std::array editing{
        QKeySequence::DeleteStartOfWord,
        QKeySequence::Undo,
        QKeySequence::Redo,
        QKeySequence::Cut,
        QKeySequence::Copy,
        QKeySequence::Paste,
        QKeySequence::SelectAll,
    };
    // Must come before the modifier test: Copy and Paste usually carry a modifier and would
    // otherwise go to the window.
    if (std::any_of(editing.begin(), editing.end(),
                    [&](QKeySequence::StandardKey key) { return event.matches(key); }))
        return KeyOwner::editor;
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return KeyOwner::window;
    // Shift isn't in the mask above, so capital letters are still typed as text.
    return KeyOwner::lineEdit;
}

bool CellEditor::event(QEvent *event) {
    // Taking the override keeps the key from the window's shortcuts; leaving
    // it lets a shortcut run, and without one the key still reaches the text.
    if (event->type() == QEvent::ShortcutOverride) {
        switch (keyOwner(*static_cast<QKeyEvent *>(event))) {
        case KeyOwner::editor:
            event->accept();
            return true;
        case KeyOwner::window:
            event->ignore();
            return true;
        case KeyOwner::lineEdit:
            break;
        }
    }
    return QLineEdit::event(event);
}

} // namespace tamberlode
