#include "TamberlodeApp/shell/AppCommands.h"
#include "TamberlodeApp/shell/SecondaryWindow.h"
#include "TamberlodeApp/shell/TamberlodeApp.h"
#include "TamberlodeApp/window/MainWindow.h"
#include "ZevIrozUzudedir/CloseGuard.h"
#include "tests/TestRegistry.h"

#include <QAction>
#include <QtTest>

using namespace tamberlode;

class SecondaryWindowsTest : public QObject {
    Q_OBJECT

    int asked = 0;

    static void activate(QWidget *window) {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        asked = 0;
        CloseGuard::shared().setShouldClose([this] {
            ++asked;
            return false;
        });
    }
    void cleanup() {
        CloseGuard::shared().setShouldClose([] { return true; });
    }

    void oneMoreAppsWindowHoweverOftenAskedFor() {
        TamberlodeApp app({});
        QVERIFY(!app.moreAppsWindow());
        app.commands().moreApps()->trigger();
        SecondaryWindow *window = app.moreAppsWindow();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), "More Mac Apps");
        QCOMPARE(window->size(), QSize(440, 400));
        const QPoint movedTo = window->pos() + QPoint(30, 20);
        window->move(movedTo);
        app.commands().moreApps()->trigger();
        QCOMPARE(app.moreAppsWindow(), window);
        window->close();
        app.commands().moreApps()->trigger();
        QCOMPARE(app.moreAppsWindow(), window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->pos(), movedTo);
    }

    void closeWindowClosesTheSettingsWithoutAQuestion() {
        TamberlodeApp app({});
        app.mainWindow().show();
        app.showSettings();
        SecondaryWindow *settings = app.settingsWindow();
        activate(settings);
        QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!settings->isVisible());
        QCOMPARE(asked, 0);
        QVERIFY(app.mainWindow().isVisible());
    }

    void closeWindowAsksAboutTheMainWindow() {
        TamberlodeApp app({});
        app.mainWindow().show();
        activate(&app.mainWindow());
        QTest::keyClick(&app.mainWindow(), Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(asked, 1);
        QVERIFY(app.mainWindow().isVisible());
    }

    void closeWindowWithNoWindowDoesNothing() {
        TamberlodeApp app({});
        app.commands().closeWindow()->trigger();
        QCOMPARE(asked, 0);
        QVERIFY(!app.mainWindow().isVisible());
    }
};

TAMBERLODE_TEST(SecondaryWindowsTest)
#include "SecondaryWindowsTest.moc"
