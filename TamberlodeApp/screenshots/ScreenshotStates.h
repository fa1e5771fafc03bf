#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace tamberlode {

class TamberlodeApp;

// One picture: `name` names the file; `prepare` brings the application into
// the state and returns the window to draw (waiting for work it started).
struct ScreenshotState {
    QString name;
    std::function<QWidget *(TamberlodeApp &app)> prepare;
};

// Every state, in the order they are drawn; each starts from a new
// application showing its main window at the size being drawn.
QList<ScreenshotState> screenshotStates();

} // namespace tamberlode
