#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QMenuBar;

namespace tamberlode {

// What "Close Window" does.
struct CloseWindowAction {
    std::function<void()> run;

    // The active window closes; the guarded main window only when the close
    // guard's question allows it.
    static CloseWindowAction guarded();
};

// The application's own help item, first in the Help menu.
struct MenuHelp {
    QString appName;
    QKeySequence shortcut; // empty: none
    std::function<void()> action;

    // An item without shortcut that opens `url` in the user's browser.
    static MenuHelp opening(const QString &appName, const QUrl &url);
};

// The baseline menu items every one of our applications carries: "Close
// Window" in the File menu and, when a help item is given, a Help menu that
// starts with it and holds the application's further help items.
struct MenuBaseline {
    CloseWindowAction close;
    std::optional<MenuHelp> help;
    QList<QAction *> helpItems;

    struct Added {
        QAction *closeWindow = nullptr;
        QMenu *helpMenu = nullptr; // null without a help item
        QAction *helpItem = nullptr;
    };

    // Puts "Close Window" (Ctrl+W) into `fileMenu` before `before` (at the
    // end when null) and appends the Help menu to `bar`. The actions are
    // owned by the menus.
    Added addTo(QMenuBar *bar, QMenu *fileMenu, QAction *before) const;
};

} // namespace tamberlode
