/*
 * Draws the states one by one into PNG files: for both window sizes it goes through the whole
 * list, builds a new application for each state, lets the state prepare its window and saves a
 * grab of it. A failed picture is counted and the run goes on, so one bad state does not cost the
 * others. The exit code is 0 when nothing failed, 1 when something did and 2 for a wrong number of
 * arguments.
 */
#include "ScreenshotStates.h"
#include "TamberlodeApp/shell/TamberlodeApp.h"
#include "TamberlodeApp/window/MainWindow.h"
#include "tests/support/Schemes.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>

// Usage: tamberlode-screenshots DIR. Writes DIR/<state>-<width>x<height>.png
// for every state at both window sizes, from fresh settings each time.
// TAMBERLODE_SCREENSHOT_POINTS sets the font's size in points, and
// TAMBERLODE_SCREENSHOT_SCHEME=dark a dark colour scheme.
int main(int argc, char **argv) {
    using namespace tamberlode;
    QApplication application(argc, argv);
    // An unset variable, or one that is no plain number such as "12pt", reads as 0 and leaves the
    // default font.
    if (const int points = qEnvironmentVariableIntValue("TAMBERLODE_SCREENSHOT_POINTS");
        points > 0) {
        QFont font = QApplication::font();
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    if (qEnvironmentVariable("TAMBERLODE_SCREENSHOT_SCHEME") == u"dark")
        QApplication::setPalette(testing::darkerScheme());
    TamberlodeApp::describeApplication();
    QStandardPaths::setTestModeEnabled(true); // never the user's own settings
    if (QApplication::arguments().size() != 2) {
        std::fputs("usage: tamberlode-screenshots DIR\n", stderr);
        return 2;
    }
    const QDir out(QApplication::arguments().at(1));
    if (!out.mkpath(QStringLiteral(".")))
        return 1;

    int failures = 0;
    for (const QSize size : {MainWindow::firstFrame, MainWindow::minimumFrame}) {
        for (const ScreenshotState &state : screenshotStates()) {
            // Comes before the application is built, so that it does not start from what the
            // previous picture's run stored.
            QSettings().clear();
            TamberlodeApp app(LaunchArguments{.files = {}, .snapshot = true});
            app.launch();
            app.mainWindow().resize(size);
            // Counted, yet still drawn below. A state may count twice, which does no harm as the
            // total is just compared with zero.
            if (!QTest::qWaitForWindowExposed(&app.mainWindow()))
                ++failures;
            // Use this pointer within this pass only: app is destroyed at the end of the loop
            // body.
            QWidget *window = state.prepare(app);
            QTest::qWait(200); // queued refreshes and icon loading settle
            const QString file = out.filePath(QStringLiteral("%1-%2x%3.png")
                                                  .arg(state.name)
                                                  .arg(size.width())
                                                  .arg(size.height()));
            if (!window || !window->grab().save(file)) {
                std::fprintf(stderr, "could not draw %s\n", qPrintable(file));
                ++failures;
            } else {
                std::printf("%s\n", qPrintable(file));
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
