#pragma once

#include <QPalette>

namespace tamberlode {

// The palette with its secondary text (the placeholder colour, which the
// windows use for notes and arithmetic) at 4.5:1 on the window, the rows and
// the buttons; many schemes make it half-transparent text, near 3.5:1.
QPalette readablePalette(const QPalette &palette);

// Keeps the application's palette readable from now on, through later
// changes of it (a scheme chosen while the application runs).
void keepPaletteReadable();

} // namespace tamberlode
