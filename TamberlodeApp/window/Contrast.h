#pragma once

#include <QColor>

#include <initializer_list>

namespace tamberlode {

// Contrast as the web's accessibility guidelines measure it: the relative
// luminance of an opaque colour (0 for black, 1 for white), and the ratio of
// two colours' luminances (1 to 21). Text wants 4.5:1 against its ground.
double relativeLuminance(const QColor &color);
double contrastRatio(const QColor &a, const QColor &b);

// The shade of `hue`, as near its own lightness as it can be, that has at
// least `ratio` contrast with every one of `grounds`: lighter on dark grounds,
// darker on light ones (white and black reach the most either side).
QColor shadeAgainst(const QColor &hue, std::initializer_list<QColor> grounds, double ratio);

// `over` with `color` laid on it at `alpha`.
QColor blended(const QColor &over, const QColor &color, double alpha);

} // namespace tamberlode
