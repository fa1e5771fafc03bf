/*
 * Draws a faint ring with a rounded arc over it, which a timer running between the show and hide
 * events moves round.
 */
#include "TamberlodeApp/window/Spinner.h"

#include "Platform/Desktop.h"

#include <QPainter>
#include <QTimerEvent>

namespace tamberlode {

Spinner::Spinner(int size, QWidget *parent) : QWidget(parent), m_size(size) {
    setFixedSize(size, size);
}

void Spinner::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Size 14 gives a pen of about 1.56; below 13.5 the floor of 1.5 applies.
    const qreal pen = std::max(1.5, m_size / 9.0);
    const QRectF circle = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    QColor track = palette().color(QPalette::PlaceholderText);
    track.setAlphaF(0.3);
    painter.setPen(QPen(track, pen));
    painter.drawEllipse(circle);
    painter.setPen(
        QPen(palette().color(QPalette::PlaceholderText), pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts in sixteenths of a degree, counterclockwise, so the minus sign turns the 100
    // degree arc clockwise.
    painter.drawArc(circle, -m_angle * 16, 100 * 16);
}

void Spinner::showEvent(QShowEvent *) {
    if (!Desktop::reducedMotion())
        m_timer.start(40, this);
}

void Spinner::hideEvent(QHideEvent *) {
    m_timer.stop();
}

void Spinner::timerEvent(QTimerEvent *event) {
    if (event->timerId() != m_timer.timerId())
        return QWidget::timerEvent(event);
    // 18 degrees every 40 ms make a full turn in 20 steps, or 800 ms.
    m_angle = (m_angle + 18) % 360;
    update();
}

} // namespace tamberlode
