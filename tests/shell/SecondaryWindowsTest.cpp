/*
 * Runs a whole TamberlodeApp and checks how its settings window, more apps window and export sheet
 * open, close, take the keyboard, make room for the update bar and appear to screen readers. Each
 * test builds its own app, but CloseGuard is shared: init installs a handler that counts the
 * question and refuses to close, and cleanup puts back one that allows it. So `asked` stays 0
 * where a window closes without a question. Tests that send keys first wait until the window is
 * active.
 */
#include "TamberlodeApp/shell/AppCommands.h"
#include "TamberlodeApp/shell/AppDelegate.h"
#include "TamberlodeApp/shell/ExportSheet.h"
#include "TamberlodeApp/shell/ExportStatementRow.h"
#include "TamberlodeApp/shell/SecondaryWindow.h"
#include "TamberlodeApp/shell/TamberlodeApp.h"
#include "TamberlodeApp/window/MainWindow.h"
#include "ZevIrozUzudedir/CloseGuard.h"
#include "tests/TestRegistry.h"
#include "tests/UpdateBanner/BannerFixtures.h"
#include "tests/model/ModelFixtures.h"
#include "tests/support/AccessibleNames.h"
#include "tests/window/MainWindowFixture.h"

#include <QAccessible>
#include <QAction>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

using namespace tamberlode;

class SecondaryWindowsTest : public QObject {
    Q_OBJECT

    int asked = 0;
    fixtures::TemporarySettings settings;

    // Where a key pressed in the active `window` goes.
    static QWidget *keyTarget(QWidget *window) {
        // Qt reports no focus widget when nothing in the active window has taken the focus; the
        // key then goes to the window itself.
        QWidget *focused = QApplication::focusWidget();
        return focused ? focused : window;
    }

    static void activate(QWidget *window) {
        // The window system grants activation some time after the request, so a key sent without
        // the wait could miss the window.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

private slots:
    // Qt Test runs this before each data row as well, so every row starts counting from zero.
    void init() {
        asked = 0;
        CloseGuard::shared().setShouldClose([this] {
            ++asked;
            return false;
        });
    }
    void cleanup() {
        // The handler from init captures this object, so it must not stay in the shared guard
        // after the tests.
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
        // The new position tells a window that was kept from one that was built or placed again:
        // it must survive both the second request and the close.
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

    void closeWindowClosesTheSettingsWithoutAQuestion_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Close Window") << int(Qt::Key_W) << int(Qt::ControlModifier);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    }
    void closeWindowClosesTheSettingsWithoutAQuestion() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TamberlodeApp app({});
        app.mainWindow().show();
        app.showSettings();
        SecondaryWindow *settings = app.settingsWindow();
        activate(settings);
        // The main window is open too, and the key must neither close it nor raise its question.
        QTest::keyClick(keyTarget(settings), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(!settings->isVisible());
        QCOMPARE(asked, 0);
        QVERIFY(app.mainWindow().isVisible());
    }

    // Files handed over while the export sheet is open bring the sheet to the
    // front with the keyboard in it, and the sheet shows the new statement.
    void handOverWhileTheExportSheetIsOpen() {
        QTemporaryDir folder;
        TamberlodeApp app({});
        app.mainWindow().show();
        app.delegate().didFinishLaunching();
        app.model().setStatements({fixtures::readyStatement("A")});
        app.model().showExportSheet(true);
        auto *sheet = app.mainWindow().findChild<ExportSheet *>();
        QVERIFY(sheet);
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        // This window takes the activation away from the sheet, so the wait after openFiles cannot
        // succeed just because the sheet was still active.
        QWidget elsewhere;
        elsewhere.show();
        activate(&elsewhere);

        app.openFiles(
            {QUrl::fromLocalFile(fixtures::samplePdf(SampleStatement::checking, folder.path()))});
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        QVERIFY(sheet->isAncestorOf(QApplication::focusWidget()));
        // The PDF is really read, and this goes on after openFiles returns, so the wait may last
        // up to 30 seconds.
        QVERIFY(QTest::qWaitFor([&] { return app.model().reading().isEmpty(); }, 30000));
        sheet->flush();
        // The one statement's sheet now shows the statement that arrived,
        // which the window selected.
        QCOMPARE(app.model().statements().size(), 2);
        QCOMPARE(sheet->statementRows().size(), 1);
        QCOMPARE(sheet->statementRows().first()->statementID(), app.model().statements().last().id);
        QTest::keyClick(keyTarget(sheet), Qt::Key_Escape);
        QVERIFY(!app.model().showExport());
    }

    // The counterpart of the settings test: the same key in the main window asks once, and since
    // the handler answers false the window stays open.
    void closeWindowAsksAboutTheMainWindow() {
        TamberlodeApp app({});
        app.mainWindow().show();
        activate(&app.mainWindow());
        QTest::keyClick(&app.mainWindow(), Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(asked, 1);
        QVERIFY(app.mainWindow().isVisible());
    }

    // The update bar takes a place above the content of the window it is in,
    // pushing the content down at its full size instead of covering it.
    void updateBarPushesTheContentDown_data() {
        QTest::addColumn<bool>("settings");
        QTest::newRow("settings") << true;
        QTest::newRow("more apps") << false;
    }
    void updateBarPushesTheContentDown() {
        QFETCH(bool, settings);
        TamberlodeApp app({});
        settings ? app.showSettings() : app.showMoreApps();
        SecondaryWindow *window = settings ? app.settingsWindow() : app.moreAppsWindow();
        activate(window);
        auto *content = window->findChild<QWidget *>(settings ? QStringLiteral("SettingsView")
                                                              : QStringLiteral("MoreAppsView"));
        QVERIFY(content);
        // The size without the bar is the measure for both later checks: the content keeps it
        // while the bar is shown, and the window returns to it once the bar is gone.
        const QSize size = content->size();
        QWidget *firstRow =
            settings ? static_cast<QWidget *>(window->findChild<QTabBar *>()) : content;

        UpdateBanner banner;
        banner.show(testing::sampleOffer(), {});
        UpdateBannerView *bar = banner.host()->view();
        QVERIFY(bar);
        QCOMPARE(bar->window(), window);
        QTRY_VERIFY(bar->isVisible());
        // Both points are in window coordinates: the top of the first row may not lie above the
        // bottom edge of the bar. With a bar 40 high at y 0, the row has to start at 40 or lower.
        // The layout may settle only in the event loop, hence the retry.
        QTRY_VERIFY(firstRow->mapTo(window, QPoint(0, 0)).y() >=
                    bar->mapTo(window, QPoint(0, bar->height())).y());
        QCOMPARE(content->size(), size);
        QCOMPARE(bar->width(), window->width());
        QVERIFY(bar->width() >= bar->minimumSizeHint().width());

        banner.resolve(UpdateBannerChoice::later);
        QTRY_COMPARE(content->mapTo(window, QPoint(0, 0)).y(), 0);
        QTRY_COMPARE(window->size(), size);
    }

    // Screen readers list both windows beside the main window, by title, as
    // windows; in every tab of the settings each control says what it sets.
    void windowsReachScreenReaders_data() {
        QTest::addColumn<bool>("settings");
        QTest::newRow("settings") << true;
        QTest::newRow("more apps") << false;
    }
    void windowsReachScreenReaders() {
        QFETCH(bool, settings);
        TamberlodeApp app({});
        app.mainWindow().show();
        settings ? app.showSettings() : app.showMoreApps();
        SecondaryWindow *window = settings ? app.settingsWindow() : app.moreAppsWindow();
        activate(window);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(window);
        QCOMPARE(accessible->role(), QAccessible::Window);
        QCOMPARE(accessible->text(QAccessible::Name), window->windowTitle());
        QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
        QCOMPARE(accessible->parent()->role(), QAccessible::Application);
        // Naming the application as parent is not enough: the window must also be found among the
        // application's children, for a reader that walks down from there.
        QVERIFY(application->indexOfChild(accessible) >= 0);
        QVERIFY(application->indexOfChild(
                    QAccessible::queryAccessibleInterface(&app.mainWindow())) >= 0);

        auto *tabs = window->findChild<QTabWidget *>();
        // The more apps content without tabs gets one pass. In the settings each tab is made
        // current first, because a QTabWidget shows just the current page; processing events lets
        // that page appear before its elements are searched.
        for (int tab = 0; tab < (tabs ? tabs->count() : 1); ++tab) {
            if (tabs)
                tabs->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            const QStringList unnamed = testing::unnamedElements(window);
            QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u',')));
        }
        if (settings) {
            auto *monthFirst = window->findChild<QRadioButton *>();
            QVERIFY(monthFirst);
            QCOMPARE(testing::settingName(monthFirst->parentWidget()),
                     QStringLiteral("Read numeric dates as"));
        }
    }

    // With nothing shown there is no window to close: the command must neither ask nor bring up
    // the main window.
    void closeWindowWithNoWindowDoesNothing() {
        TamberlodeApp app({});
        app.commands().closeWindow()->trigger();
        QCOMPARE(asked, 0);
        QVERIFY(!app.mainWindow().isVisible());
    }
};

TAMBERLODE_TEST(SecondaryWindowsTest)
#include "SecondaryWindowsTest.moc"
