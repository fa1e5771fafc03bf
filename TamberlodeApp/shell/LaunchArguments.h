#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace tamberlode {

// What the command line asks of the application. `arguments` excludes the
// program's name (Qt has already taken its own options out).
struct LaunchArguments {
    QList<QUrl> files; // local files and folders, in the order given
    bool snapshot = false;

    // A path (relative ones against `currentFolder`) or a file: URI names a
    // file; other URIs (http:, …) are dropped, never fetched. "-snapshot"
    // asks for the fixed screenshot layout; other words starting with "-" are
    // options this application does not have and are skipped.
    static LaunchArguments parse(const QStringList &arguments, const QString &currentFolder);
};

} // namespace tamberlode
