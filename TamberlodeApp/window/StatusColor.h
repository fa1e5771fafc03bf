#pragma once

#include <QColor>
#include <QPalette>

namespace tamberlode {

// The colours that carry meaning in the window: green for what balances,
// orange for something to look at or that the user accepted, red for a gap,
// yellow for reading notes, grey for neutral states.
enum class StatusColor { green, orange, red, yellow, secondary, primary };

// How strongly a bordered banner is tinted with its status colour.
inline constexpr double bannerTint = 0.12;

// The status colour for `palette`: green, orange, red and yellow keep their
// hue, as light or dark as it takes to keep 4.5:1 contrast with every ground
// they are drawn on (the palette's rows and window, and a banner tinted with
// them); grey and the text colour are the palette's.
QColor color(StatusColor status, const QPalette &palette);

} // namespace tamberlode
