#pragma once

#include "Platform/PdfChannel/SharedMemory.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tamberlode::LocalFile {

// The bytes of a regular file (a link is followed) of at most `maxSize`
// bytes, read once into a sealed memory file: whatever becomes of the file
// afterwards, these stay as they were read. A FIFO, a device, a folder or a
// larger file gives none, and opening never waits for a writer. On failure
// `error`, when given, says why.
std::optional<SharedMemory> read(const QString &path, qint64 maxSize, QString *error = nullptr);

// Writes `data` to a new file at `path`, when nothing is there yet (not even
// a link), and makes sure it reached the disk. None on success, otherwise the
// system's reason; a file that could not be written whole is removed.
std::optional<QString> create(const QString &path, const QByteArray &data);

// Writes `data` to a new file beside `path` and then moves it into `path`'s
// place in one step: readers see the old file or the new one, and a symbolic
// link at `path` is itself replaced, never written through. A regular file
// replaced keeps its permissions. Returns once the new file and its name are
// on the disk. None on success, otherwise the system's reason.
std::optional<QString> replace(const QString &path, const QByteArray &data);

// Whether `path` (a link followed) is a folder of this user that no one else
// may enter (mode 0700 or stricter).
bool isPrivateFolder(const QString &path);

// The folder `name` in `base` (made with its parents when missing) that only
// this user can reach: made with mode 0700, or closed to others again when it
// is ours but open. None when it cannot be made, or when what stands there is
// a symbolic link, not a folder, or someone else's.
std::optional<QString> privateFolder(const QString &base, const QString &name);

} // namespace tamberlode::LocalFile
