/*
 * Drives a whole TamberlodeApp through key presses and triggered actions, then reads the outcome
 * from its menus, model, undo stack and dialogs. Each test builds its own app, and the tests on
 * rows load readyStatement and select a row by its id. Items follow the model only once the event
 * loop has run, so the tests choose deliberately whether to wait before using an item. Key tests
 * first make the window active, because shortcuts depend on it.
 */
#include "TamberlodeApp/shell/AppCommands.h"
#include "TamberlodeApp/shell/TamberlodeApp.h"
#include "TamberlodeApp/window/LinkOpener.h"
#include "TamberlodeApp/window/MainWindow.h"
#include "tests/TestRegistry.h"
#include "tests/window/MainWindowFixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::fixtures;

namespace {

// The titles of a menu's items, "—" for a separator, with their shortcuts.
QStringList items(const QMenu *menu) {
    // shortcut() gives only an action's first key sequence, so a second one, such as Ctrl+Y for
    // Redo, doesn't appear in these titles.
    QStringList titles;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator())
            titles.append("—");
        else if (action->shortcut().isEmpty())
            titles.append(action->text());
        else
            titles.append(action->text() + " " +
                          action->shortcut().toString(QKeySequence::NativeText));
    }
    return titles;
}

} // namespace

class MenuCommandsTest : public QObject {
    Q_OBJECT

    TemporarySettings settings;

    // Activation comes back from the window system later, so this waits for it before any key is
    // sent. QVERIFY returns on failure, which is why the helper is void; it leaves only the
    // helper, not the calling test.
    static void showActive(QWidget &window) {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

private slots:
    void theMenus() {
        TamberlodeApp app({});
        QStringList menus;
        QList<QStringList> contents;
        for (QAction *action : app.mainWindow().menuBar()->actions()) {
            menus.append(action->text());
            contents.append(items(action->menu()));
        }
        // Both lists were filled in one loop, so contents[i] belongs to menus[i]. Comparing the
        // titles first also guards the indexes below: a missing menu ends the test here.
        QCOMPARE(menus, (QStringList{"&File", "&Edit", "&Rows", "&Statement", "&Help"}));
        QCOMPARE(contents[0],
                 (QStringList{"Open Statements… Ctrl+O", "Close Statement Ctrl+Shift+W",
                              "Close Window Ctrl+W", "—", "Export Statement… Ctrl+E",
                              "Export All Statements… Ctrl+Shift+E", "—", "Quit Ctrl+Q"}));
        QCOMPARE(contents[1],
                 (QStringList{"Undo Ctrl+Z", "Redo Ctrl+Shift+Z", "—", "Cut Ctrl+X", "Copy Ctrl+C",
                              "Paste Ctrl+V", "Select All Ctrl+A", "—", "Settings… Ctrl+,"}));
        QCOMPARE(contents[2],
                 (QStringList{"Next Row to Check Ctrl+J", "Select Likely Rows Ctrl+Shift+L", "—",
                              "Mark as Checked Ctrl+K", "Reverse Sign Ctrl+Alt+R",
                              "Add Row Below Ctrl+Alt+N", "Delete Rows Ctrl+Backspace"}));
        QCOMPARE(contents[3], (QStringList{"Read Dates as MM/DD (US)", "Read Dates as DD/MM"}));
        QCOMPARE(contents[4], (QStringList{"Tamberlode Help F1", "—", "Check for Updates…",
                                           "More Mac Apps…", "About Tamberlode"}));
    }

    // Help opens the maker's page; when no browser opens it, an alert over
    // the window gives the address.
    void helpThatNoBrowserOpensGivesTheAddress() {
        TamberlodeApp app({});
        showActive(app.mainWindow());
        QList<QUrl> asked;
        // Stands in for the browser: it notes the address and returns false to report that nothing
        // opened it.
        setLinkHandler([&](const QUrl &url) {
            asked.append(url);
            return false;
        });
        QTest::keyClick(&app.mainWindow(), Qt::Key_F1);
        // The handler refers to the local list, so it is removed before the checks, which may
        // leave the function early.
        setLinkHandler({});
        QCOMPARE(asked.size(), 1);
        // Found as a child of the main window, so the alert has to be parented to it. It must also
        // open without blocking, or keyClick would not have returned yet.
        auto *alert = app.mainWindow().findChild<QMessageBox *>();
        QVERIFY(alert && alert->isVisible());
        QCOMPARE(alert->text(), "Couldn’t Open the Link");
        // Compares with the address that was actually asked for, so the test doesn't repeat it.
        QVERIFY2(alert->informativeText().contains(asked.first().toDisplayString()),
                 qPrintable(alert->informativeText()));
        alert->accept();
    }

    // The shortcuts work with the menus closed: the items follow the model
    // without being shown.
    void shortcutsFollowTheModel() {
        TamberlodeApp app({});
        ScriptedDialogs &dialogs = script(app.model());
        QAction *mark = app.commands().action(&MenuState::markAsChecked);
        // No statement is loaded yet, so there is no row to mark.
        QVERIFY(!mark->isEnabled());
        const ReviewStatement statement = readyStatement("March");
        app.model().setStatements({statement});
        app.model().setRowSelection({statement.accounts[0].rows[1].id});
        // The refresh is queued, so this runs the event loop until the item is enabled. Pressing
        // Ctrl+K sooner would find it disabled.
        QTRY_VERIFY(mark->isEnabled());

        showActive(app.mainWindow());
        QTest::keyClick(&app.mainWindow(), Qt::Key_K, Qt::ControlModifier);
        QVERIFY(app.model().statements()[0].accounts[0].rows[1].checked);
        QCOMPARE(app.mainWindow().undoStack()->undoText(), "Mark as Checked");
        // Ctrl+Y redoes, as Ctrl+Shift+Z does.
        QTest::keyClick(&app.mainWindow(), Qt::Key_Z, Qt::ControlModifier);
        // Undo and redo are checked on the row itself, so the whole path from key to model is
        // covered.
        QVERIFY(!app.model().statements()[0].accounts[0].rows[1].checked);
        QTest::keyClick(&app.mainWindow(), Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(app.model().statements()[0].accounts[0].rows[1].checked);

        app.commands().about()->trigger();
        QVERIFY(dialogs.about.contains("Tamberlode converts what your statement says"));
    }

    // An item whose enabled state has not caught up yet checks again.
    void aStaleItemDoesNothing() {
        TamberlodeApp app({});
        const ReviewStatement statement = readyStatement("March");
        app.model().setStatements({statement});
        app.model().setRowSelection({statement.accounts[0].rows[0].id});
        QAction *remove = app.commands().action(&MenuState::deleteRows);
        QTRY_VERIFY(remove->isEnabled());
        app.model().setEditingCells(1);
        // Nothing may run the event loop between the edit state and this call. Once the item were
        // disabled, trigger() would do nothing by itself, and the test would pass without reaching
        // the item's own check.
        remove->trigger(); // before the queued refresh disables it
        QCOMPARE(app.model().statements()[0].accounts[0].rows.size(), 3);
    }

    // Inside a cell editor Ctrl+Backspace deletes a word, not the rows.
    void ctrlBackspaceInAnEditorEditsText() {
        TamberlodeApp app({});
        const ReviewStatement statement = readyStatement("March");
        app.model().setStatements({statement});
        app.model().setRowSelection({statement.accounts[0].rows[0].id});
        // Placed inside the main window, so that the window's Delete Rows shortcut competes for
        // the same key press.
        auto *editor = new QLineEdit("Coffee shop", app.mainWindow().centralWidget());
        showActive(app.mainWindow());
        editor->show();
        editor->setFocus();
        // Moves the cursor to the end without selecting, so the key removes just "shop" and leaves
        // "Coffee " with its space.
        editor->end(false);
        app.model().setEditingCells(1);
        // Unlike the stale item test, this lets the queued refresh run before the key is pressed.
        QTest::qWait(0);
        QTest::keyClick(editor, Qt::Key_Backspace, Qt::ControlModifier);
        QCOMPARE(editor->text(), "Coffee ");
        // The selected row is still there, so the key press went to the editor alone.
        QCOMPARE(app.model().statements()[0].accounts[0].rows.size(), 3);
    }
};

TAMBERLODE_TEST(MenuCommandsTest)
#include "MenuCommandsTest.moc"
