#pragma once

#include <QRect>

class QWidget;

// Keeping windows and popups where the user can reach them.
namespace tamberlode::ScreenPlacement {

// `rect` moved as little as it takes to lie within `area`; where it is larger
// than the area, its top-left corner stays inside.
QRect keptWithin(QRect rect, const QRect &area);

// Shows `popup` at its size hint under `anchor`, moved as far as it takes to
// stay on the anchor's screen.
void popUpBelow(QWidget *popup, const QWidget *anchor);

} // namespace tamberlode::ScreenPlacement
