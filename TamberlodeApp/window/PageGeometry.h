#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Where the page preview puts pages and row boxes. Sizes of pages and boxes of
// rows are PDF points from the page's top-left corner; the rest is in points
// on screen.
namespace tamberlode::PageGeometry {

// Around the pages and between them.
constexpr double padding = 14;

// The pages' display width in a preview `given` wide: 200 at the least.
double pageWidth(double given);
// Points on screen per PDF point; a page narrower than a point counts as one.
double scale(QSizeF pageSize, double width);
double displayHeight(QSizeF pageSize, double width);
// The top of each page in the preview's column of pages, where a page takes
// at most the largest height a widget may have.
QList<double> pageTops(const QList<QSizeF> &pageSizes, double width);
// The column's height, padding included.
double columnHeight(const QList<QSizeF> &pageSizes, double width);

// The 0-based pages from `first` to `last` that reach into the column
// between `top` and `bottom`, given the pages' tops; none when last < first.
struct PageSpan {
    qsizetype first = 0;
    qsizetype last = -1;
};
PageSpan pagesBetween(const QList<double> &tops, double top, double bottom);

// Points on screen as whole pixels, rounded, within the largest side a widget
// may have, so that no page, however tall, overflows an int.
int pixels(double points);

// The highlight of a row's box: 4 points wider on each side, 2 taller.
QRectF highlight(const QRectF &box, double scale);
// The index of the box on top at `point`: the last one drawn that holds it.
std::optional<qsizetype> hit(const QList<QRectF> &highlights, QPointF point);

// The height of a row on its page as a fraction 0…1: its box's middle, or the
// top of the page for a row without a box.
double anchorY(const std::optional<QRectF> &box, double pageHeight);
// The scroll position that shows the point at `anchorY` of a page at the same
// fraction of the view's height, within 0…maximum.
double scrollPosition(double pageTop, double pageDisplayHeight, double anchorY, double viewHeight,
                      double maximum);

} // namespace tamberlode::PageGeometry
