/*
 * Checks that closing the installed main window asks a question first and that other windows close
 * without one. Tests install a window in the shared CloseGuard, close it directly or through
 * closeKeyWindow(), and count the calls to the callback set in init(). As the guard outlives a
 * test, init() and cleanup() replace its callback around each one.
 */
#include "ZevIrozUzudedir/CloseGuard.h"
#include "tests/TestRegistry.h"

#include <QtTest>

using namespace tamberlode;

class CloseGuardTest : public QObject {
    Q_OBJECT

    int asked = 0;
    bool answer = false;

    // A failed wait returns from this helper only; the calling test is marked as failed but runs
    // on.
    void showActive(QWidget &window) {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

private slots:
    void init() {
        asked = 0;
        answer = false;
        CloseGuard::shared().setShouldClose([this] {
            ++asked;
            return answer;
        });
    }
    void cleanup() {
        // The callback from init() points to this test object, so it must not stay in the shared
        // guard after the test.
        CloseGuard::shared().setShouldClose([] { return true; });
    }

    void asksOncePerCloseWhenInstalledTwice() {
        QWidget main;
        CloseGuard::shared().install(&main);
        // A second install must not add a second question: the first close below raises the count
        // to 1, not 2.
        CloseGuard::shared().install(&main);
        QCOMPARE(CloseGuard::shared().main(), &main);
        showActive(main);

        QVERIFY(!main.close());
        QCOMPARE(asked, 1);
        QVERIFY(main.isVisible());

        CloseGuard::shared().closeKeyWindow();
        QCOMPARE(asked, 2);
        QVERIFY(main.isVisible());

        answer = true;
        QVERIFY(main.close());
        QCOMPARE(asked, 3);
        QVERIFY(!main.isVisible());
    }

    void otherWindowsCloseWithoutAQuestion() {
        QWidget main;
        QWidget settings;
        CloseGuard::shared().install(&main);
        main.show();
        showActive(settings);

        CloseGuard::shared().closeKeyWindow();
        QCOMPARE(asked, 0);
        QVERIFY(!settings.isVisible());
        QVERIFY(main.isVisible());
    }

    void closeWithNoWindowOnScreenDoesNothing() {
        QWidget main;
        CloseGuard::shared().install(&main);
        // The main window is installed but not shown, so there is no active window for
        // closeKeyWindow() to act on.
        QVERIFY(!QApplication::activeWindow());
        CloseGuard::shared().closeKeyWindow();
        QCOMPARE(asked, 0);
    }

    void aDestroyedMainWindowIsForgotten() {
        auto main = std::make_unique<QWidget>();
        CloseGuard::shared().install(main.get());
        main.reset();
        QCOMPARE(CloseGuard::shared().main(), nullptr);
        CloseGuard::shared().closeKeyWindow();
        QCOMPARE(asked, 0);
    }
};

TAMBERLODE_TEST(CloseGuardTest)
#include "CloseGuardTest.moc"
