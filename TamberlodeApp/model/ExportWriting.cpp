/*
 * Maps the write mode to a file operation and words its failure.
 */
#include "TamberlodeApp/model/ExportWriting.h"

#include "Platform/LocalFile.h"

#include <QDir>

namespace tamberlode {

std::optional<QString> writeExportFile(const QString &path, const QByteArray &data,
                                       WriteMode mode) {
    const std::optional<QString> reason =
        mode == WriteMode::replace ? LocalFile::replace(path, data) : LocalFile::create(path, data);
    // Both values go into one arg call, so a path that holds "%2" is not taken for a placeholder.
    if (reason)
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), *reason);
    return std::nullopt;
}

} // namespace tamberlode
