/*
 * Draws a checkable button that stands for one account and describes it to screen readers as a
 * radio button. The first button made installs the accessibility factory for the whole process.
 * setShort swaps between two labels without changing the accessible name, and paintEvent leaves an
 * unchecked button to the style but paints a checked one itself.
 */
#include "TamberlodeApp/window/AccountButton.h"

#include "TamberlodeApp/window/Contrast.h"
#include "TamberlodeApp/window/FocusFrame.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace tamberlode {

namespace {

// One of a group, the button reads as a radio button, not a check box.
class AccountAccessible : public QAccessibleWidget {
public:
    explicit AccountAccessible(AccountButton *button)
        : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }

    QStringList actionNames() const override {
        // Press comes first and becomes a click in doAction; the inherited actions follow and go
        // to the base class.
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &name) override {
        if (name == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    AccountButton *button() const { return static_cast<AccountButton *>(widget()); }
};

QAccessibleInterface *accountAccessible(const QString &, QObject *object) {
    // Qt asks the factory about objects of other classes too; null leaves those to the other
    // factories.
    auto *button = qobject_cast<AccountButton *>(object);
    return button ? new AccountAccessible(button) : nullptr;
}

} // namespace

AccountButton::AccountButton(const QString &label, const QString &shortLabel, QWidget *parent)
    : QToolButton(parent), m_label(label), m_shortLabel(shortLabel) {
    static const bool readable = [] {
        QAccessible::installFactory(accountAccessible);
        return true;
    }();
    Q_UNUSED(readable);
    setText(label);
    setAccessibleName(label);
    setCheckable(true);
    // Exclusive among buttons with the same parent, so the buttons of one group have to share
    // theirs.
    setAutoExclusive(true);
    // The header shortens its label rather than squeezing it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AccountButton::setShort(bool shortened) {
    const QString &wanted = shortened ? m_shortLabel : m_label;
    // Nothing is touched when the wanted label already shows. While the short one does, the
    // tooltip carries the full label.
    if (text() != wanted) {
        setText(wanted);
        setToolTip(shortened ? m_label : QString());
    }
}

void AccountButton::paintEvent(QPaintEvent *event) {
    if (!isChecked()) {
        QToolButton::paintEvent(event);
        return;
    }
    // The account shown is filled in the mark colour, its label in the
    // colour that reads on it.
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const QColor mark = markColor(palette());
    // The theme's own colour is kept if it reaches 4.5:1 on the mark. Otherwise the better of
    // white and black is taken: where white reaches 3:1, black reaches 7:1 and wins; a tie goes to
    // white.
    const QColor text = contrastRatio(palette().color(QPalette::HighlightedText), mark) >= 4.5
                            ? palette().color(QPalette::HighlightedText)
                        : contrastRatio(Qt::white, mark) >= contrastRatio(Qt::black, mark)
                            ? QColor(Qt::white)
                            : QColor(Qt::black);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(mark);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    option.palette.setColor(QPalette::ButtonText, text);
    option.palette.setColor(QPalette::HighlightedText, text);
    // With these flags left on, a style could draw the label as pressed or switched on, shifted or
    // in another colour, over the fill.
    option.state &= ~(QStyle::State_On | QStyle::State_Sunken | QStyle::State_Raised);
    painter.drawControl(QStyle::CE_ToolButtonLabel, option);
    // Reached with the keyboard, it wears the focus mark as other buttons do.
    if ((option.state & QStyle::State_HasFocus) &&
        (option.state & QStyle::State_KeyboardFocusChange))
        drawFocusFrame(painter, rect(), option.palette, true);
}

} // namespace tamberlode
