#pragma once

#include "TamberlodeApp/shell/MenuState.h"

#include <QKeySequence>
#include <QList>
#include <QObject>

#include <functional>
#include <utility>

class QAction;
class QMenu;

namespace tamberlode {

class AppModel;
class MainWindow;
class QueuedRefresh;
class TamberlodeApp;

// The main window's menu bar. Every item runs one operation; the items that
// depend on the model are enabled by MenuState, follow the model's changes
// (so their shortcuts work with the menus closed), and check again when they
// run.
class AppCommands : public QObject {
    Q_OBJECT

public:
    AppCommands(TamberlodeApp &app, AppModel &model, MainWindow &window);

    QAction *openStatements() const { return m_openStatements; }
    QAction *closeWindow() const { return m_closeWindow; }
    QAction *quit() const { return m_quit; }
    QAction *settings() const { return m_settings; }
    QAction *moreApps() const { return m_moreApps; }
    QAction *checkForUpdates() const { return m_checkForUpdates; }
    QAction *about() const { return m_about; }
    // The item that MenuState's `field` enables.
    QAction *action(bool MenuState::*field) const;

private:
    // Gives the place of "Close Window": before the export items.
    QAction *addFileMenu(TamberlodeApp &app, QMenu *file);
    void addEditMenu(TamberlodeApp &app, MainWindow &window);
    void addRowsMenu(MainWindow &window);
    void addStatementMenu(MainWindow &window);
    // "Close Window" and the Help menu.
    void addBaseline(TamberlodeApp &app, MainWindow &window, QMenu *file, QAction *before);
    QAction *addCommand(QMenu *menu, const QString &title, const QKeySequence &shortcut,
                        bool MenuState::*field, std::function<void()> run);
    void refresh();

    AppModel &m_model;
    QueuedRefresh *m_refresh;
    QList<std::pair<QAction *, bool MenuState::*>> m_commands;
    QAction *m_openStatements = nullptr;
    QAction *m_closeWindow = nullptr;
    QAction *m_quit = nullptr;
    QAction *m_settings = nullptr;
    QAction *m_moreApps = nullptr;
    QAction *m_checkForUpdates = nullptr;
    QAction *m_about = nullptr;
};

} // namespace tamberlode
