#pragma once

#include <QColor>

namespace tamberlode {

// Contrast as the web's accessibility guidelines measure it: the relative
// luminance of an opaque colour (0 for black, 1 for white), and the ratio of
// two colours' luminances (1 to 21). Text wants 4.5:1 against its ground.
double relativeLuminance(const QColor &color);
double contrastRatio(const QColor &a, const QColor &b);

// `over` with `color` laid on it at `alpha`.
QColor blended(const QColor &over, const QColor &color, double alpha);

} // namespace tamberlode
