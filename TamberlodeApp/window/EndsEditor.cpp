/*
 * Lets the user correct an account's opening and closing balance in two fields that write to the
 * model. EndsEditor::update pushes the stored amounts into the fields through setTexts, and each
 * EditField hands typed text back through its commit function. Focus drives a field: gaining it
 * shows the plain value and counts the editor as open, and losing it commits, restores the stored
 * text and takes the count back. m_cancelled carries an Escape from keyPressEvent to
 * focusOutEvent.
 */
#include "TamberlodeApp/window/EndsEditor.h"

#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/window/MessageTexts.h"
#include "TamberlodeApp/window/UiText.h"
#include "TamberlodeKit/text/CentsFormat.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>

namespace tamberlode {

EditField::EditField(AppModel *model, Commit commit, QWidget *parent)
    : CellEditor(model, parent), m_commit(std::move(commit)) {
    // Brings back the frame that the CellEditor constructor turned off.
    setFrame(true);
}

void EditField::setTexts(const EditTexts &texts) {
    // While editing, only a new stored value replaces what is typed.
    const bool changed = texts != m_texts;
    m_texts = texts;
    if (!hasFocus())
        setText(texts.shown());
    else if (changed)
        setText(texts.value);
}

void EditField::focusInEvent(QFocusEvent *event) {
    setText(m_texts.value);
    m_cancelled = false;
    setCounted(true);
    CellEditor::focusInEvent(event);
}

void EditField::focusOutEvent(QFocusEvent *event) {
    // A popup of the field's own (its context menu) keeps the edit going.
    if (event->reason() != Qt::PopupFocusReason) {
        if (!m_cancelled)
            commitTyped(m_texts, m_commit);
        // Cleared so that an Escape affects this edit only and the next one commits again.
        m_cancelled = false;
        // Shows the stored text whatever the commit came to; an accepted value appears here only
        // once setTexts has brought it.
        setText(m_texts.shown());
        setCounted(false);
    }
    CellEditor::focusOutEvent(event);
}

void EditField::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A refused text gives way to the stored value; an accepted one
        // stays until the model's new value arrives.
        if (commitTyped(m_texts, m_commit) == CommitResult::refused)
            setText(m_texts.value);
        // The key isn't passed on and focus stays in the field, so the edit remains open and
        // counted.
        return;
    case Qt::Key_Escape:
        // Abandons the typed text; the popup around the field closes too.
        m_cancelled = true;
        setText(m_texts.value);
        // Sends the focus-out event at once, so m_cancelled has to be set before this call or the
        // edit would not count as abandoned.
        clearFocus();
        event->ignore();
        return;
    default:
        CellEditor::keyPressEvent(event);
    }
}

// With a null model the commit functions return false, so a changed text is treated as refused.
EndsEditor::EndsEditor(AppModel *model, QWidget *parent)
    : QFrame(parent), m_openingLabel(new QLabel(this)), m_closingLabel(new QLabel(this)),
      m_opening(new EditField(
          model, [model](const QString &text) { return model && model->setOpening(text); }, this)),
      m_closing(new EditField(
          model, [model](const QString &text) { return model && model->setClosing(text); }, this)) {
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(360);
    // Equal widths and right alignment line the two amounts up under each other.
    for (EditField *field : {m_opening, m_closing}) {
        field->setFixedWidth(140);
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    m_opening->setAccessibleName(uiText("Opening balance"));
    m_closing->setAccessibleName(uiText("Closing balance"));
    auto *note = new QLabel(
        uiText(
            "As printed on the statement. Leave a field empty if the statement doesn’t show it."),
        this);
    note->setWordWrap(true);
    note->setForegroundRole(QPalette::PlaceholderText);
    QFont caption = note->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    note->setFont(caption);

    auto *layout = new QFormLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->addRow(m_openingLabel, m_opening);
    layout->addRow(m_closingLabel, m_closing);
    layout->addRow(note);
}

void EndsEditor::update(const ReviewAccount &account) {
    m_openingLabel->setText(account.isCard ? uiText("Previous balance")
                                           : uiText("Opening balance"));
    m_closingLabel->setText(account.isCard ? uiText("New balance") : uiText("Closing balance"));
    // A missing balance becomes an empty field, which is how the note tells the user to leave it.
    const auto plain = [](std::optional<qint64> cents) {
        return cents ? centsText(cents) : QString();
    };
    // With no separate display form, shown() falls back to the value, so the field reads the same
    // idle and in use.
    m_opening->setTexts({plain(account.opening), std::nullopt, refusedAmountText()});
    m_closing->setTexts({plain(account.closing), std::nullopt, refusedAmountText()});
}

} // namespace tamberlode
