#pragma once

#include "TamberlodeApp/window/StatusColor.h"

class QWidget;

namespace tamberlode {

// Draws the widget's text in a status colour (orange for what needs a look,
// red for what stops an export).
void setTextColor(QWidget *widget, StatusColor status);

} // namespace tamberlode
