/*
 * Draws the keyboard focus mark, either directly through drawFocusFrame or as a FocusRing laid
 * over a whole parent widget. The ring filters the events of two widgets: the focused one turns it
 * on and off, and the parent's resizes set its size.
 */
#include "TamberlodeApp/window/FocusFrame.h"

#include "TamberlodeApp/window/Contrast.h"

#include <QEvent>
#include <QPainter>

namespace tamberlode {

QColor markColor(const QPalette &palette) {
    return shadeAgainst(palette.color(QPalette::Highlight),
                        {palette.color(QPalette::Window), palette.color(QPalette::Base),
                         palette.color(QPalette::AlternateBase), palette.color(QPalette::Button)},
                        3.0);
}

void drawFocusFrame(QPainter &painter, const QRect &rect, const QPalette &palette,
                    bool onSelection) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(onSelection ? palette.color(QPalette::HighlightedText) : markColor(palette),
                        2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // A 2-pixel line centred one pixel in covers the outermost two pixels and stays inside `rect`.
    painter.drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
    painter.restore();
}

FocusRing::FocusRing(QWidget *focused, QWidget *parent) : QWidget(parent), m_focused(focused) {
    // The ring covers its whole parent, so without this it would take the clicks meant for the
    // widgets beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(parent->rect());
    // The filter sees only later focus changes, so the present state is read here.
    setVisible(focused->hasFocus());
    focused->installEventFilter(this);
    parent->installEventFilter(this);
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_focused &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        setVisible(event->type() == QEvent::FocusIn);
        // Keeps the ring above its siblings.
        raise();
    } else if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    drawFocusFrame(painter, rect(), palette(), false);
}

} // namespace tamberlode
