/*
 * Checks what MenuBaseline adds to an application's menus: a Close Window item in the File menu
 * and, if a help item is given, a Help menu. addTo() returns the actions and menu it made, and the
 * tests compare them with the menus and trigger them. Triggering reaches either the shared
 * CloseGuard or QDesktopServices, so the tests put their own callback or URL handler there and
 * take it away afterwards. The last test looks up the module's Spanish texts.
 */
#include "ZevIrozUzudedir/MenuBaseline.h"
#include "Platform/Texts/ModuleTexts.h"
#include "ZevIrozUzudedir/CloseGuard.h"
#include "tests/TestRegistry.h"

#include <QAction>
#include <QDesktopServices>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

using namespace tamberlode;

class MenuBaselineTest : public QObject {
    Q_OBJECT

public slots:
    // Called by name through setUrlHandler, so it has to remain a slot.
    void openUrl(const QUrl &url) { opened.append(url); }

private:
    QList<QUrl> opened;

private slots:
    void placesCloseWindowAndTheHelpMenu() {
        QMainWindow window;
        QMenu *file = window.menuBar()->addMenu("File");
        QAction *closeStatement = file->addAction("Close Statement");
        QAction *exportSeparator = file->addSeparator();
        auto *updates = new QAction("Check for Updates…", &window);
        auto *about = new QAction("About Tamberlode", &window);
        const QUrl page("https://kestrelwyn.example/mac/tamberlode");

        // The third argument of addTo() is the action the new item goes in front of: Close Window
        // lands between Close Statement and the separator. The two extra actions follow the help
        // item in the order given.
        const MenuBaseline::Added added = MenuBaseline{
            CloseWindowAction::guarded(),
            MenuHelp::opening("Tamberlode", page),
            {updates, about}}.addTo(window.menuBar(), file, exportSeparator);

        QCOMPARE(file->actions(),
                 (QList<QAction *>{closeStatement, added.closeWindow, exportSeparator}));
        QCOMPARE(added.closeWindow->text(), "Close Window");
        QCOMPARE(added.closeWindow->shortcut(), QKeySequence("Ctrl+W"));
        QVERIFY(added.helpMenu);
        // The ampersand marks the mnemonic letter in Qt and is not displayed.
        QCOMPARE(added.helpMenu->title(), "&Help");
        QCOMPARE(added.helpMenu->actions(), (QList<QAction *>{added.helpItem, updates, about}));
        QCOMPARE(added.helpItem->text(), "Tamberlode Help");
        QVERIFY(added.helpItem->shortcut().isEmpty());

        QDesktopServices::setUrlHandler("https", this, "openUrl");
        added.helpItem->trigger();
        QDesktopServices::unsetUrlHandler("https");
        QCOMPARE(opened, QList<QUrl>{page});
    }

    void withoutAHelpItemTheHelpMenuIsNotMade() {
        QMainWindow window;
        QMenu *file = window.menuBar()->addMenu("File");
        const MenuBaseline::Added added =
            MenuBaseline{CloseWindowAction::guarded(), std::nullopt, {}}.addTo(window.menuBar(),
                                                                               file, nullptr);
        QCOMPARE(file->actions(), QList<QAction *>{added.closeWindow});
        QVERIFY(!added.helpMenu);
        // The one remaining menu is File; no empty Help menu may be left in the bar.
        QCOMPARE(window.menuBar()->actions().size(), 1);
    }

    void closeWindowRunsTheGuardedClose() {
        QWidget main;
        int asked = 0;
        CloseGuard::shared().install(&main);
        // The callback refers to a local variable, so it has to be replaced before this function
        // returns.
        CloseGuard::shared().setShouldClose([&] {
            ++asked;
            return false;
        });
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QMenu file;
        // No menu bar is needed when there is no help item, and without a separator the item goes
        // at the end of the menu.
        MenuBaseline{CloseWindowAction::guarded(), std::nullopt, {}}
            .addTo(nullptr, &file, nullptr)
            .closeWindow->trigger();
        CloseGuard::shared().setShouldClose([] { return true; });
        QCOMPARE(asked, 1);
        // The callback answered false, so the trigger asked once and the window stayed open.
        QVERIFY(main.isVisible());
    }

    // The Spanish table is compiled into the library.
    void spanishTexts() {
        // "es-MX" has no table of its own here; the lookup settles on "es". The %@ is filled from
        // the list, and its place can move: "%@ Help" becomes "Ayuda de Tamberlode".
        const ModuleTexts spanish(":/ZevIrozUzudedir/es.json", {{"en", "es"}, {"es-MX"}, {}, true});
        QCOMPARE(spanish.text("Close Window"), "Cerrar ventana");
        QCOMPARE(spanish.text("%@ Help", {QStringLiteral("Tamberlode")}), "Ayuda de Tamberlode");
        QCOMPARE(spanish.text("Help"), "Ayuda");
    }
};

TAMBERLODE_TEST(MenuBaselineTest)
#include "MenuBaselineTest.moc"
