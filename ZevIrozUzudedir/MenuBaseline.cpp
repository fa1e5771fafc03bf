/*
 * Turns the stored descriptions of the baseline items into real menu actions. The functions to run
 * are copied into the connections, so a MenuBaseline can be dropped once addTo has returned.
 */
#include "ZevIrozUzudedir/MenuBaseline.h"

#include "ZevIrozUzudedir/CloseGuard.h"
#include "ZevIrozUzudedir/MenuStrings.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>

namespace tamberlode {

// The guard is looked up when the item is triggered, so this can be made before the guard has a
// window or a question.
CloseWindowAction CloseWindowAction::guarded() {
    return {[] { CloseGuard::shared().closeKeyWindow(); }};
}

MenuHelp MenuHelp::opening(const QString &appName, const QUrl &url) {
    return {appName, QKeySequence(), [url] { QDesktopServices::openUrl(url); }};
}

MenuBaseline::Added MenuBaseline::addTo(QMenuBar *bar, QMenu *fileMenu, QAction *before) const {
    Added added;
    added.closeWindow = new QAction(MenuStrings::text(QStringLiteral("Close Window")), fileMenu);
    added.closeWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    // `close.run` must hold a function: triggering the item with an empty one would throw
    // std::bad_function_call.
    QObject::connect(added.closeWindow, &QAction::triggered, fileMenu,
                     [run = close.run] { run(); });
    fileMenu->insertAction(before, added.closeWindow);

    // Without a help item `helpItems` are not added either, and both help pointers stay null.
    if (!help)
        return added;
    added.helpMenu = bar->addMenu(u'&' + MenuStrings::text(QStringLiteral("Help")));
    added.helpItem =
        added.helpMenu->addAction(MenuStrings::text(QStringLiteral("%@ Help"), {help->appName}));
    added.helpItem->setShortcut(help->shortcut);
    QObject::connect(added.helpItem, &QAction::triggered, added.helpMenu,
                     [action = help->action] { action(); });
    // Adding the actions does not transfer their ownership; they must outlive their use in the
    // menu.
    added.helpMenu->addActions(helpItems);
    return added;
}

} // namespace tamberlode
