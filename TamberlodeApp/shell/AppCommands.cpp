#include "TamberlodeApp/shell/AppCommands.h"

#include "Platform/Identity.h"
#include "TamberlodeApp/shell/TamberlodeApp.h"
#include "TamberlodeApp/shell/Updater.h"
#include "TamberlodeApp/window/MainWindow.h"
#include "ZevIrozUzudedir/MenuBaseline.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>

namespace tamberlode {

AppCommands::AppCommands(TamberlodeApp &app, MainWindow &window) : QObject(&window) {
    QMenuBar *bar = window.menuBar();
    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->addSeparator();
    m_quit = file->addAction(QStringLiteral("Quit"), QKeySequence::Quit, &app,
                             &TamberlodeApp::requestQuit);

    addEditMenu(app, window);

    m_checkForUpdates = new QAction(QStringLiteral("Check for Updates…"), this);
    connect(m_checkForUpdates, &QAction::triggered, &app,
            [&app] { app.updater()->checkForUpdates(); });
    m_moreApps = new QAction(QStringLiteral("More Mac Apps…"), this);
    connect(m_moreApps, &QAction::triggered, &app, &TamberlodeApp::showMoreApps);

    const QString name = QGuiApplication::applicationDisplayName();
    m_closeWindow =
        MenuBaseline{CloseWindowAction::guarded(),
                     MenuHelp::opening(name, Identity::makerUrl(QStringLiteral("/mac/tamberlode"))),
                     {m_checkForUpdates, m_moreApps}}
            .addTo(bar, file, file->actions().constFirst())
            .closeWindow;
}

void AppCommands::addEditMenu(TamberlodeApp &app, MainWindow &window) {
    QMenu *edit = window.menuBar()->addMenu(QStringLiteral("&Edit"));
    QAction *undo = window.undoStack()->createUndoAction(edit, QStringLiteral("Undo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = window.undoStack()->createRedoAction(edit, QStringLiteral("Redo"));
    redo->setShortcut(QKeySequence::Redo);
    edit->addActions({undo, redo});
    edit->addSeparator();
    // The clipboard items act on the focused text; a text field takes these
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
        edit->addAction(QString::fromLatin1(item.title), item.key, this, [slot = item.slot] {
            QWidget *focus = QApplication::focusWidget();
            if (focus && focus->metaObject()->indexOfMethod(slot + QByteArray("()")) >= 0)
                QMetaObject::invokeMethod(focus, slot);
        });
    }
    edit->addSeparator();
    m_settings =
        edit->addAction(QStringLiteral("Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma), &app,
                        &TamberlodeApp::showSettings);
}

} // namespace tamberlode
