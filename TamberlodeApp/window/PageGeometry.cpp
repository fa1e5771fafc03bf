/*
 * Turns page sizes in PDF points into places on screen for a scrolled column, keeping no state
 * between calls. pageTops() and columnHeight() add up the same capped heights and gaps, so they
 * agree on where the last page ends. pagesBetween() searches those tops, and scrollPosition()
 * turns a fraction from anchorY() into a scroll offset.
 */
#include "TamberlodeApp/window/PageGeometry.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tamberlode::PageGeometry {

double pageWidth(double given) {
    return std::max(200.0, given - 2 * padding);
}

double scale(QSizeF pageSize, double width) {
    return width / std::max(1.0, pageSize.width());
}

double displayHeight(QSizeF pageSize, double width) {
    return pageSize.height() * scale(pageSize, width);
}

namespace {

// A page's height in the column: no taller than a widget may be.
double heightInColumn(QSizeF pageSize, double width) {
    return std::min(displayHeight(pageSize, width), double(QWIDGETSIZE_MAX));
}

} // namespace

QList<double> pageTops(const QList<QSizeF> &pageSizes, double width) {
    QList<double> tops;
    tops.reserve(pageSizes.size());
    double top = padding;
    for (const QSizeF &size : pageSizes) {
        tops.append(top);
        top += heightInColumn(size, width) + padding;
    }
    return tops;
}

double columnHeight(const QList<QSizeF> &pageSizes, double width) {
    double height = padding;
    for (const QSizeF &size : pageSizes)
        height += heightInColumn(size, width) + padding;
    return pageSizes.isEmpty() ? 2 * padding : height;
}

// Needs ascending tops. With tops 14, 128 and 242 (pages 100 high), a view from 114 to 240 gives 1
// to 1: page 0 ends at 114. No tops give 0 to -1, an empty span.
PageSpan pagesBetween(const QList<double> &tops, double top, double bottom) {
    // The first page reaching below `top` is the last one starting above it,
    // unless `top` falls in the gap before the next.
    const auto first = std::upper_bound(tops.cbegin(), tops.cend(), top + padding);
    const auto end = std::lower_bound(tops.cbegin(), tops.cend(), bottom);
    return {std::max<qsizetype>(0, first - tops.cbegin() - 1), end - tops.cbegin() - 1};
}

int pixels(double points) {
    constexpr double limit = QWIDGETSIZE_MAX;
    // NaN passes through clamp() and has no defined int value, so it becomes 0 first.
    return int(std::round(std::isnan(points) ? 0 : std::clamp(points, -limit, limit)));
}

QRectF highlight(const QRectF &box, double scale) {
    return QRectF((box.x() - 4) * scale, (box.y() - 2) * scale, (box.width() + 8) * scale,
                  (box.height() + 4) * scale);
}

std::optional<qsizetype> hit(const QList<QRectF> &highlights, QPointF point) {
    for (qsizetype i = highlights.size() - 1; i >= 0; --i) {
        if (highlights[i].contains(point))
            return i;
    }
    return std::nullopt;
}

double anchorY(const std::optional<QRectF> &box, double pageHeight) {
    if (!box)
        return 0;
    return std::clamp(box->center().y() / std::max(1.0, pageHeight), 0.0, 1.0);
}

double scrollPosition(double pageTop, double pageDisplayHeight, double anchorY, double viewHeight,
                      double maximum) {
    // Page top 14, height 800, view 400, anchor 0.5: position 214 puts the row, at 414, 200 down
    // the view.
    const double position = pageTop + anchorY * (pageDisplayHeight - viewHeight);
    if (std::isnan(position))
        return 0;
    return std::clamp(position, 0.0, std::max(0.0, maximum));
}

} // namespace tamberlode::PageGeometry
