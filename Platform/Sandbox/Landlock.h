#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tamberlode {

// Landlock, the kernel's file system confinement for unprivileged processes.
namespace Landlock {

// The highest Landlock ABI version the kernel offers; 0 with the reason in
// `missing` when it has none (built without it, or left out at boot).
int version(QString *missing);

// Confines the calling process and its future threads for good: of the file
// system it may only open `readable` (files, and folders with everything
// beneath), and only for reading; it may use no TCP port, and (ABI 6 on) may
// not signal a process outside its own confinement nor reach an abstract
// socket. Paths that do not exist are left out, and so are paths it cannot
// reach, each named in `leftOut` with the reason. Needs no new privileges set
// first. None on success, otherwise what failed with the system's reason.
std::optional<QString> restrictSelf(int version, const std::vector<QByteArray> &readable,
                                    QStringList *leftOut);

} // namespace Landlock

} // namespace tamberlode
