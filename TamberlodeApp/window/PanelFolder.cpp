/*
 * Picks a panel's starting folder from the settings, checking on each call that it still exists.
 */
#include "TamberlodeApp/window/PanelFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace tamberlode::PanelFolder {

namespace {

const QString folderKey = QStringLiteral("panelFolder");

} // namespace

QString startFolder(const QString &stored) {
    // A missing path and a plain file both fail isDir(), so either gives the home folder.
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    return QDir::homePath();
}

QString start() {
    return startFolder(QSettings().value(folderKey).toString());
}

void remember(const QString &folder) {
    QSettings().setValue(folderKey, folder);
}

} // namespace tamberlode::PanelFolder
