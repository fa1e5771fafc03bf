/*
 * Defines fsync, rename, chmod, fchmod and sendfile for the test program, so that calls to them
 * pass through here on their way to the C library. Each wrapper looks up the next definition once
 * and keeps it in a static. The wrappers and the control functions meet in one mutex-guarded
 * State: fsync and rename add events while it is watching, and the other three read a flag that
 * makes them fail.
 */
#include "tests/Platform/SystemCallSpy.h"

#include <QFile>
#include <QMutex>

#include <dlfcn.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tamberlode::testing::SystemCallSpy {

namespace {

struct State {
    QMutex mutex;
    bool watching = false;
    bool failPermissions = false;
    bool refuseSendfile = false;
    QStringList seen;
};

// Built on first use, so a wrapper called while other statics are still being set up finds it
// ready.
State &state() {
    static State s;
    return s;
}

void note(const QString &event) {
    State &s = state();
    const QMutexLocker lock(&s.mutex);
    if (s.watching)
        s.seen.append(event);
}

// Works only while the descriptor is open, since the link under /proc/self/fd goes when it is
// closed.
QString pathOf(int descriptor) {
    return QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(descriptor));
}

bool failsPermissions() {
    State &s = state();
    const QMutexLocker lock(&s.mutex);
    return s.failPermissions;
}

bool refusesSendfile() {
    State &s = state();
    const QMutexLocker lock(&s.mutex);
    return s.refuseSendfile;
}

// The C library's own definition of `name`.
template <typename Function> Function *next(const char *name) {
    // RTLD_NEXT skips this program's own definition; a plain lookup could find the wrapper again
    // and recurse without end.
    return reinterpret_cast<Function *>(::dlsym(RTLD_NEXT, name));
}

} // namespace

void start() {
    State &s = state();
    const QMutexLocker lock(&s.mutex);
    s.seen.clear();
    s.watching = true;
}

QStringList stop() {
    State &s = state();
    const QMutexLocker lock(&s.mutex);
    s.watching = false;
    return s.seen;
}

void failPermissionChanges(bool fail) {
    State &s = state();
    const QMutexLocker lock(&s.mutex);
    s.failPermissions = fail;
}

void refuseSendfile(bool refuse) {
    State &s = state();
    const QMutexLocker lock(&s.mutex);
    s.refuseSendfile = refuse;
}

} // namespace tamberlode::testing::SystemCallSpy

using namespace tamberlode::testing::SystemCallSpy;

extern "C" int fsync(int descriptor) {
    static auto *const real = next<int(int)>("fsync");
    // Noted before the sync, so a sync that fails is listed too.
    note(QStringLiteral("fsync ") + pathOf(descriptor));
    return real(descriptor);
}

extern "C" int rename(const char *from, const char *to) noexcept {
    static auto *const real = next<int(const char *, const char *)>("rename");
    const int result = real(from, to);
    // Only a rename that took place is listed, after it happened.
    if (result == 0)
        note(QStringLiteral("rename %1 %2").arg(QFile::decodeName(from), QFile::decodeName(to)));
    return result;
}

extern "C" int chmod(const char *path, mode_t mode) noexcept {
    static auto *const real = next<int(const char *, mode_t)>("chmod");
    if (failsPermissions()) {
        // Fails as the system call would, with errno set and the file's mode untouched.
        errno = EPERM;
        return -1;
    }
    return real(path, mode);
}

extern "C" int fchmod(int descriptor, mode_t mode) noexcept {
    static auto *const real = next<int(int, mode_t)>("fchmod");
    if (failsPermissions()) {
        errno = EPERM;
        return -1;
    }
    return real(descriptor, mode);
}

extern "C" ssize_t sendfile(int to, int from, off_t *offset, size_t count) noexcept {
    static auto *const real = next<ssize_t(int, int, off_t *, size_t)>("sendfile");
    if (refusesSendfile()) {
        errno = EINVAL;
        return -1;
    }
    return real(to, from, offset, count);
}
