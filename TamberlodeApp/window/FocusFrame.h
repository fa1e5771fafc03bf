#pragma once

#include <QPalette>
#include <QRect>
#include <QWidget>

class QPainter;

namespace tamberlode {

// The highlight colour as a mark on the palette's grounds (window, rows,
// buttons): a shade of it with 3:1 contrast against each.
QColor markColor(const QPalette &palette);

// The window's keyboard focus mark: a 2-pixel line just inside `rect` in the
// mark colour, or in the highlighted text's colour on a selection, where the
// highlight colour would vanish.
void drawFocusFrame(QPainter &painter, const QRect &rect, const QPalette &palette,
                    bool onSelection);

// Draws the focus mark around its parent's edge while `focused` has the
// keyboard focus, above the parent's other children; clicks go through it.
class FocusRing : public QWidget {
    Q_OBJECT

public:
    FocusRing(QWidget *focused, QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_focused;
};

} // namespace tamberlode
