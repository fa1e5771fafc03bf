#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <optional>
#include <vector>

namespace tamberlode {

// User, mount, PID and network namespaces, which confine the files of an
// unprivileged process where the kernel has no Landlock.
namespace Namespaces {

// Moves the calling process, single threaded, into new user, mount and
// network namespaces as the same user, and forks it into a new PID
// namespace, which only a child can enter. The child, process 1 there, is
// killed as soon as the parent ends; its `child` is 0 and it goes on. The
// parent, without the namespace's capabilities, gets the child's process id
// and must do nothing but lock itself down and `relay` the child's end. When
// the system refuses namespaces (to unprivileged users, or too many),
// `child` is 0, `refused` says why, and the process goes on alone as it was,
// without the capabilities a user namespace it entered gave it. None,
// otherwise what failed with the system's reason, and the process must not
// go on.
std::optional<QString> split(pid_t *child, QString *refused);

// Waits for `child` and ends the calling process as the child ended: with
// its exit status, or killed by the same signal (`split` left the parent no
// handler for a signal that ends a process), also when the child, which as
// process 1 cannot end by its own SIGABRT, exits 128 + SIGABRT instead.
[[noreturn]] void relay(pid_t child);

// Makes the root of the calling process, the child of `split`, a new one
// that holds only `readable` (files, and folders with all beneath them)
// read only, with no set-user-ID programs and no devices, at the paths they
// have now (paths that are not there are left out, and so are paths it
// cannot reach, each named in `leftOut` with the reason); its `/proc` is one
// of its own PID namespace, so that /proc/self is /proc/1. It drops the old
// root and gives up the capabilities the user namespace gave it. None on
// success, otherwise what failed with the system's reason, and the process
// must not go on; when the system refuses the mounts before anything
// changed, `refused` says why and the process may go on as it was.
std::optional<QString> enterMinimalRoot(const std::vector<QByteArray> &readable, QString *refused,
                                        QStringList *leftOut);

} // namespace Namespaces

} // namespace tamberlode
