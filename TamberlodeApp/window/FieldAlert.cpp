/*
 * Shows a refusal as a tooltip-like window beside a field and removes it on the next input or
 * after eight seconds. showUnder is the only way in: it deletes the previous alert, places the new
 * one within the screen, records it in shownAlert and starts the timer. While it exists, the alert
 * filters the whole application's events to notice keys, clicks and the wheel.
 */
#include "TamberlodeApp/window/FieldAlert.h"

#include "Platform/Desktop.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QToolTip>

namespace tamberlode {

namespace {

// The QPointer resets itself when the alert is deleted, so current() then returns null and not a
// dangling pointer.
QPointer<FieldAlert> &shownAlert() {
    static QPointer<FieldAlert> alert;
    return alert;
}

} // namespace

FieldAlert::FieldAlert(const QString &text, QWidget *parent)
    : QLabel(text, parent, Qt::ToolTip | Qt::BypassGraphicsProxyWidget) {
    Desktop::setAccessibleRole(this, QAccessible::AlertMessage);
    setObjectName(QStringLiteral("FieldAlert"));
    // Closing is enough to free the alert, both for the timer and for the event filter.
    setAttribute(Qt::WA_DeleteOnClose);
    setTextFormat(Qt::PlainText);
    setAccessibleName(text);
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    setMargin(1 + style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this));
    m_expiry.setSingleShot(true);
    m_expiry.setInterval(8000);
    connect(&m_expiry, &QTimer::timeout, this, &QWidget::close);
    qApp->installEventFilter(this);
}

void FieldAlert::showUnder(QWidget *field, const QString &text) {
    if (FieldAlert *old = current())
        delete old;
    // Owned by the field's window, so it never outlives it.
    auto *alert = new FieldAlert(text, field->window());
    alert->adjustSize();
    QPoint at = field->mapToGlobal(QPoint(0, field->height() + 2));
    const QRect screen = field->screen()->availableGeometry();
    // On a screen spanning 0 to 1919, an alert 300 wide starts at 1619 at most. The inner max
    // keeps the upper bound from falling below the lower one when the alert is wider than the
    // screen.
    at.setX(std::clamp(at.x(), screen.left(),
                       std::max(screen.left(), screen.right() - alert->width())));
    // Without room below, the alert goes above the field.
    if (at.y() + alert->height() > screen.bottom())
        at.setY(field->mapToGlobal(QPoint(0, 0)).y() - alert->height() - 2);
    alert->move(at);
    shownAlert() = alert;
    alert->show();
    alert->m_expiry.start();
    // Tooltip windows are not announced by Qt itself.
    Desktop::announce(alert);
}

FieldAlert *FieldAlert::current() {
    return shownAlert();
}

bool FieldAlert::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Modifiers alone leave it, as a tooltip does.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key < Qt::Key_Shift || key > Qt::Key_ScrollLock)
            close();
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        close();
        break;
    default:
        break;
    }
    // The base class doesn't consume the event, so the key or click that closes the alert still
    // reaches its target.
    return QLabel::eventFilter(watched, event);
}

void FieldAlert::paintEvent(QPaintEvent *event) {
    QStylePainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    painter.drawPrimitive(QStyle::PE_PanelTipLabel, frame);
    // Ended before QLabel paints its text, because a widget can have only one active painter at a
    // time.
    painter.end();
    QLabel::paintEvent(event);
}

} // namespace tamberlode
