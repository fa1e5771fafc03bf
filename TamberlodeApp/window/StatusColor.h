#pragma once

#include <QColor>
#include <QPalette>

namespace tamberlode {

// The colours that carry meaning in the window: green for what balances,
// orange for something to look at or that the user accepted, red for a gap,
// yellow for reading notes, grey for neutral states.
enum class StatusColor { green, orange, red, yellow, secondary, primary };

QColor color(StatusColor status, const QPalette &palette);

} // namespace tamberlode
