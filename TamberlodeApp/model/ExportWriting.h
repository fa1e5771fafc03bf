#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tamberlode {

enum class WriteMode {
    replace, // atomically, replacing what is at the path (a link itself, not its target)
    newOnly, // only when the path is free; a file there is never touched
};

// Writes one export file. None on success; otherwise the sentence to show,
// naming the path and the system's reason.
std::optional<QString> writeExportFile(const QString &path, const QByteArray &data, WriteMode mode);

} // namespace tamberlode
