/*
 * Sorts the command line's words into the snapshot flag and a list of local file URLs, keeping
 * their order.
 */
#include "TamberlodeApp/shell/LaunchArguments.h"

#include <QDir>
#include <QRegularExpression>

namespace tamberlode {

LaunchArguments LaunchArguments::parse(const QStringList &arguments, const QString &currentFolder) {
    // The slash after the colon is required, so "file:/tmp/a.pdf" is a URI while "march:2.pdf"
    // stays a file name.
    static const QRegularExpression uri(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(//|/)"));
    LaunchArguments result;
    for (const QString &argument : arguments) {
        if (argument == u"-snapshot") {
            result.snapshot = true;
            continue;
        }
        // A file whose name starts with a dash can still be given as "./-a.pdf".
        if (argument.isEmpty() || argument.startsWith(u'-'))
            continue;
        const QUrl url = uri.match(argument).hasMatch()
                             ? QUrl(argument, QUrl::StrictMode)
                             : QUrl::fromLocalFile(QDir(currentFolder).absoluteFilePath(argument));
        if (url.isLocalFile())
            result.files.append(url);
    }
    return result;
}

} // namespace tamberlode
