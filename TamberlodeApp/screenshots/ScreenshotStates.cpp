#include "ScreenshotStates.h"

#include "TamberlodeApp/shell/TamberlodeApp.h"
#include "TamberlodeApp/window/MainWindow.h"

namespace tamberlode {

QList<ScreenshotState> screenshotStates() {
    return {
        {QStringLiteral("empty-window"),
         [](TamberlodeApp &app) -> QWidget * { return &app.mainWindow(); }},
    };
}

} // namespace tamberlode
