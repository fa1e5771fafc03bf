#pragma once

#include "TamberlodeApp/shell/LaunchArguments.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <memory>

namespace tamberlode {

class AppCommands;
class AppDelegate;
class AppModel;
class MainWindow;
class SecondaryWindow;
class Updater;

// The application: its main window with the menu commands, the settings and
// More Apps windows made on first use, the update checks, and what happens
// when files are handed over, the last window closes or the user quits.
class TamberlodeApp : public QObject {
    Q_OBJECT

public:
    explicit TamberlodeApp(const LaunchArguments &launch, QObject *parent = nullptr);
    ~TamberlodeApp() override;

    // Names, version, icon theme and the settings' home: once, before any
    // window is made.
    static void describeApplication();
    // Only the names and the version, which a terminal answer needs too.
    static void nameApplication();
    // Tells the user, on the terminal and in an alert, that the running
    // application did not take this launch's files.
    static void sayRunningOneDidNotAnswer();

    // Shows the main window, lets the model guard its close, starts the
    // update checks and opens the files of the command line.
    void launch();

    AppModel &model() { return *m_model; }
    AppDelegate &delegate() { return *m_delegate; }
    MainWindow &mainWindow() { return *m_main; }
    AppCommands &commands() { return *m_commands; }
    Updater *updater() const { return m_updater; }
    SecondaryWindow *settingsWindow() const { return m_settings.get(); }
    SecondaryWindow *moreAppsWindow() const { return m_moreApps.get(); }

    void showSettings();
    void showMoreApps();
    // Files handed over by a later launch (`left` more did not fit); the main
    // window comes back to show them.
    void openFiles(const QList<QUrl> &files, qsizetype left = 0);
    // Quit, the answer to Ctrl+Q and to the last window closing.
    void requestQuit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool anyWindowOpen() const;

    LaunchArguments m_launch;
    // Declared before the windows, which use it until they are gone.
    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<MainWindow> m_main;
    AppCommands *m_commands;
    Updater *m_updater = nullptr;
    std::unique_ptr<SecondaryWindow> m_settings;
    std::unique_ptr<SecondaryWindow> m_moreApps;
};

} // namespace tamberlode
