/*
 * Fills the main window's menu bar and keeps its items in step with the model. An item made by
 * addCommand is tied to one bool of MenuState: a change in the model requests a queued refresh,
 * which takes a new MenuState and enables or disables those items from it. Triggering such an item
 * checks the same bool again before it runs. Open, Quit, Settings and the clipboard items are
 * added directly and stay outside this mechanism, while Undo and Redo follow the window's undo
 * stack.
 */
#include "TamberlodeApp/shell/AppCommands.h"

#include "Platform/Texts/Identity.h"
#include "Platform/Texts/ModuleTexts.h"
#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/model/AppName.h"
#include "TamberlodeApp/shell/TamberlodeApp.h"
#include "TamberlodeApp/shell/Updater.h"
#include "TamberlodeApp/window/LinkOpener.h"
#include "TamberlodeApp/window/MainWindow.h"
#include "TamberlodeApp/window/MenuShortcuts.h"
#include "TamberlodeApp/window/QueuedRefresh.h"
#include "ZevIrozUzudedir/MenuBaseline.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace tamberlode {

// The menus appear in the order of these calls. The File menu has to come first, because
// addBaseline needs both the menu and the separator that addFileMenu returns. The signals in the
// list must share one signature, since the loop variable has a single type for them.
AppCommands::AppCommands(TamberlodeApp &app, AppModel &model, MainWindow &window)
    : QObject(&window), m_model(model), m_refresh(new QueuedRefresh(this, [this] { refresh(); })) {
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    QAction *exportGroup = addFileMenu(app, file);
    addEditMenu(app, window);
    addRowsMenu(window);
    addStatementMenu(window);
    addBaseline(app, window, file, exportGroup);
    for (auto changed : {&AppModel::statementsChanged, &AppModel::selectedIDChanged,
                         &AppModel::accountIndexChanged, &AppModel::rowSelectionChanged,
                         &AppModel::editingCellsChanged})
        connect(&model, changed, m_refresh, &QueuedRefresh::request);
    // No signal has asked for a refresh yet, so the first enabled states are set directly.
    refresh();
}

// Ties a new item to `field`, the MenuState bool that says whether it may run. An empty `shortcut`
// leaves the item without a key.
QAction *AppCommands::addCommand(QMenu *menu, const QString &title, const QKeySequence &shortcut,
                                 bool MenuState::*field, std::function<void()> run) {
    QAction *action = menu->addAction(title);
    action->setShortcut(shortcut);
    // The enabled state may lag the model by one turn of the event loop.
    connect(action, &QAction::triggered, this, [this, field, run = std::move(run)] {
        // Asks the model afresh instead of relying on the item: when a shortcut is pressed twice
        // quickly, the second press can arrive before the queued refresh, and it must do nothing
        // if the first one made the command impossible.
        if (MenuState::of(m_model).*field)
            run();
    });
    m_commands.append({action, field});
    return action;
}

// Finds a command by its MenuState field; null when no command uses it. The first match wins, so a
// field shared by two commands would hide the second.
QAction *AppCommands::action(bool MenuState::*field) const {
    for (const auto &[action, enabledBy] : m_commands)
        if (enabledBy == field)
            return action;
    return nullptr;
}

void AppCommands::refresh() {
    // One snapshot serves the whole loop, so the items agree with each other.
    const MenuState state = MenuState::of(m_model);
    for (const auto &[action, field] : m_commands)
        action->setEnabled(state.*field);
}

// Returns the separator above the export items, which addBaseline passes on as its `before`.
QAction *AppCommands::addFileMenu(TamberlodeApp &app, QMenu *file) {
    // The lambdas capture the model through this local reference. They refer to the model itself
    // and stay valid after the method returns, for as long as the model lives.
    AppModel &model = m_model;
    m_openStatements =
        file->addAction(QStringLiteral("Open Statements…"), MenuShortcuts::openStatements, &model,
                        &AppModel::showOpenPanel);
    // The selected ID is read when the item is triggered, not when the menu is built.
    addCommand(file, QStringLiteral("Close Statement"), MenuShortcuts::closeStatement,
               &MenuState::closeStatement, [&model] { model.closeStatement(model.selectedID()); });
    QAction *exportGroup = file->addSeparator();
    addCommand(file, QStringLiteral("Export Statement…"), MenuShortcuts::exportStatement,
               &MenuState::exportStatement, [&model] { model.showExportSheet(false); });
    addCommand(file, QStringLiteral("Export All Statements…"), MenuShortcuts::exportAll,
               &MenuState::exportAll, [&model] { model.showExportSheet(true); });
    file->addSeparator();
    m_quit = file->addAction(QStringLiteral("Quit"), MenuShortcuts::quit, &app,
                             &TamberlodeApp::requestQuit);
    return exportGroup;
}

void AppCommands::addEditMenu(TamberlodeApp &app, MainWindow &window) {
    QMenu *edit = window.menuBar()->addMenu(QStringLiteral("&Edit"));
    // Actions made by the undo stack enable themselves and add the text of the next command to the
    // prefix, so a command called "Reverse Sign" shows as "Undo Reverse Sign". They need no
    // MenuState field.
    QAction *undo = window.undoStack()->createUndoAction(edit, QStringLiteral("Undo"));
    undo->setShortcut(MenuShortcuts::undo);
    QAction *redo = window.undoStack()->createRedoAction(edit, QStringLiteral("Redo"));
    redo->setShortcuts({MenuShortcuts::redo, MenuShortcuts::redoAlso});
    edit->addActions({undo, redo});
    edit->addSeparator();
    // The clipboard items act on the focused view; a text field takes these
    // keys itself before the menu sees them.
    const struct {
        const char *title;
        QKeySequence::StandardKey key;
        const char *slot;
    } clipboard[] = {{"Cut", QKeySequence::Cut, "cut"},
                     {"Copy", QKeySequence::Copy, "copy"},
                     {"Paste", QKeySequence::Paste, "paste"},
                     {"Select All", QKeySequence::SelectAll, "selectAll"}};
    for (const auto &item : clipboard) {
        // The slot name is captured by value because `item` is gone once the loop ends; the
        // literal it points to lasts as long as the program.
        edit->addAction(QString::fromLatin1(item.title), item.key, this, [slot = item.slot] {
            QWidget *focus = QApplication::focusWidget();
            // The lookup needs the full signature, "cut()", while invokeMethod takes the bare
            // name, "cut". A focused widget without such a slot is skipped, and so is the case of
            // no focus at all.
            if (focus && focus->metaObject()->indexOfMethod(slot + QByteArray("()")) >= 0)
                QMetaObject::invokeMethod(focus, slot);
        });
    }
    edit->addSeparator();
    m_settings = edit->addAction(QStringLiteral("Settings…"), MenuShortcuts::settings, &app,
                                 &TamberlodeApp::showSettings);
}

void AppCommands::addRowsMenu(MainWindow &window) {
    QMenu *rows = window.menuBar()->addMenu(QStringLiteral("&Rows"));
    AppModel &model = m_model;
    addCommand(rows, QStringLiteral("Next Row to Check"), MenuShortcuts::nextRowToCheck,
               &MenuState::nextRowToCheck, [&model] { model.selectNextRowToCheck(); });
    addCommand(rows, QStringLiteral("Select Likely Rows"), MenuShortcuts::selectLikelyRows,
               &MenuState::selectLikelyRows, [&model] { model.selectLikelyRows(); });
    rows->addSeparator();
    // This title and the one of Reverse Sign are also passed to the model, as separate literals: a
    // changed title has to be changed in both places to stay equal.
    addCommand(rows, QStringLiteral("Mark as Checked"), MenuShortcuts::markAsChecked,
               &MenuState::markAsChecked,
               [&model] { model.markAsChecked(QStringLiteral("Mark as Checked")); });
    addCommand(rows, QStringLiteral("Reverse Sign"), MenuShortcuts::reverseSign,
               &MenuState::reverseSign,
               [&model] { model.reverseSign(QStringLiteral("Reverse Sign")); });
    addCommand(rows, QStringLiteral("Add Row Below"), MenuShortcuts::addRowBelow,
               &MenuState::addRowBelow, [&model] { model.addRow(); });
    addCommand(rows, QStringLiteral("Delete Rows"), MenuShortcuts::deleteRows,
               &MenuState::deleteRows, [&model] { model.deleteSelectedRows(); });
}

// Both items read the selected statement again and differ in the date order alone: 03/04 is 4
// March with the month first and 3 April with the day first.
void AppCommands::addStatementMenu(MainWindow &window) {
    QMenu *statement = window.menuBar()->addMenu(QStringLiteral("&Statement"));
    AppModel &model = m_model;
    addCommand(statement, QStringLiteral("Read Dates as MM/DD (US)"), QKeySequence(),
               &MenuState::readMonthFirst,
               [&model] { model.readAgain(model.selectedID(), DateOrder::monthFirst); });
    addCommand(statement, QStringLiteral("Read Dates as DD/MM"), QKeySequence(),
               &MenuState::readDayFirst,
               [&model] { model.readAgain(model.selectedID(), DateOrder::dayFirst); });
}

void AppCommands::addBaseline(TamberlodeApp &app, MainWindow &window, QMenu *file,
                              QAction *before) {
    // These actions belong to this object, since adding an action to a menu does not hand over its
    // ownership.
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    m_checkForUpdates = new QAction(QStringLiteral("Check for Updates…"), this);
    // The updater is fetched when the item is triggered, not while the menus are built.
    connect(m_checkForUpdates, &QAction::triggered, &app,
            [&app] { app.updater()->checkForUpdates(); });
    m_moreApps = new QAction(QStringLiteral("More Mac Apps…"), this);
    connect(m_moreApps, &QAction::triggered, &app, &TamberlodeApp::showMoreApps);
    m_about = new QAction(fillText(QStringLiteral("About %@"), {appName()}), this);
    connect(m_about, &QAction::triggered, &m_model, &AppModel::showAboutPanel);

    // The Close Window item is made by the baseline, so it is taken from the result of addTo. The
    // help address is worked out once here and copied into the handler.
    m_closeWindow =
        MenuBaseline{CloseWindowAction::guarded(),
                     MenuHelp{appName(), MenuShortcuts::help,
                              [&window, url = Identity::makerUrl(QStringLiteral(
                                            "/mac/tamberlode"))] { openLink(url, &window); }},
                     {separator, m_checkForUpdates, m_moreApps, m_about}}
            .addTo(window.menuBar(), file, before)
            .closeWindow;
}

} // namespace tamberlode
