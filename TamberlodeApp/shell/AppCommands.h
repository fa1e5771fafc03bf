/*
 * Declares the object that builds the main window's menus and gives other code access to the few
 * actions it needs by name, such as quit and settings.
 */
#pragma once

#include <QObject>

class QAction;
class QMenu;

namespace tamberlode {

class MainWindow;
class TamberlodeApp;

// The main window's menu bar. Every item runs one operation of the
// application.
class AppCommands : public QObject {
    Q_OBJECT

public:
    AppCommands(TamberlodeApp &app, MainWindow &window);

    QAction *closeWindow() const { return m_closeWindow; }
    QAction *quit() const { return m_quit; }
    QAction *settings() const { return m_settings; }
    QAction *moreApps() const { return m_moreApps; }
    QAction *checkForUpdates() const { return m_checkForUpdates; }

private:
    void addEditMenu(TamberlodeApp &app, MainWindow &window);

    // Set while the constructor builds the menus. The getters hand these out without giving up
    // ownership, so callers must not delete them.
    QAction *m_closeWindow = nullptr;
    QAction *m_quit = nullptr;
    QAction *m_settings = nullptr;
    QAction *m_moreApps = nullptr;
    QAction *m_checkForUpdates = nullptr;
};

} // namespace tamberlode
