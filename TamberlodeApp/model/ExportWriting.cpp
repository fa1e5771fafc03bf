#include "TamberlodeApp/model/ExportWriting.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace tamberlode {

namespace {

QString failure(const QString &path, const QString &reason) {
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

std::optional<QString> writeExportFile(const QString &path, const QByteArray &data,
                                       WriteMode mode) {
    if (mode == WriteMode::replace) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
            return failure(path, file.errorString());
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return failure(path, file.errorString());
    if (file.write(data) != data.size() || !file.flush()) {
        // The file is ours (it did not exist): leave no half-written copy.
        const QString reason = file.errorString();
        file.remove();
        return failure(path, reason);
    }
    return std::nullopt;
}

} // namespace tamberlode
