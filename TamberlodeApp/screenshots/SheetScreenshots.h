#pragma once

#include "ScreenshotStates.h"

namespace tamberlode {

// The export sheet (one statement; several with one not ready), the
// export-done sheet and the settings' Reading and Privacy tabs, over the
// sample statements.
QList<ScreenshotState> sheetScreenshotStates();

} // namespace tamberlode
