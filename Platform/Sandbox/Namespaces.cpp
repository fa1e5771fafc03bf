#include "Platform/Sandbox/Namespaces.h"

#include "Platform/PdfChannel/UniqueFd.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <initializer_list>
#include <linux/capability.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tamberlode::Namespaces {

namespace {

QString failure(const QByteArray &what, int error) {
    return QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(what), qt_error_string(error));
}

// None when `result` says that a call worked, otherwise its failure.
std::optional<QString> check(long result, const QByteArray &what) {
    return result == 0 ? std::nullopt : std::optional(failure(what, errno));
}

// Makes calls in turn until one fails.
std::optional<QString>
run(std::initializer_list<std::pair<const char *, std::function<long()>>> steps) {
    for (const auto &[what, step] : steps)
        if (auto error = check(step(), what))
            return error;
    return std::nullopt;
}

std::optional<QString> writeFile(const char *path, const QByteArray &text) {
    const UniqueFd file(::open(path, O_WRONLY | O_CLOEXEC));
    if (!file.isValid() ||
        ::write(file.get(), text.constData(), size_t(text.size())) != text.size())
        return failure(path, errno);
    return std::nullopt;
}

// The process stays the user and group it was: a new user namespace maps
// them to nobody until told otherwise, and an unprivileged process may map
// its group only once it has given up setgroups.
std::optional<QString> mapIdentity(uid_t user, gid_t group) {
    if (auto error = writeFile("/proc/self/setgroups", "deny"))
        return error;
    if (auto error = writeFile("/proc/self/uid_map",
                               QByteArray::number(user) + ' ' + QByteArray::number(user) + " 1"))
        return error;
    return writeFile("/proc/self/gid_map",
                     QByteArray::number(group) + ' ' + QByteArray::number(group) + " 1");
}

// Where the old root and the new one lie while the one is built from the
// other.
const QByteArray oldRoot = "/old", newRoot = "/new";

// A file or folder of the old root bound into the new one.
struct Bind {
    QByteArray target; // where it is seen in the new root
    QByteArray source; // what it is in the old one, symbolic links resolved
    bool folder;
};

// Each path at its own name, and also where symbolic links on the way lead,
// so that a link within another of the folders leads somewhere too. What is
// beneath a folder already bound is left out, and so is a path this process
// cannot reach, named in `leftOut` with the reason.
void plan(const std::vector<QByteArray> &readable, std::vector<Bind> &binds, QStringList *leftOut) {
    std::vector<Bind> all;
    const auto add = [&all, leftOut](const QByteArray &path) {
        char resolved[PATH_MAX];
        struct stat status {};
        if (!::realpath(path.constData(), resolved) || ::stat(resolved, &status) != 0) {
            if (errno != ENOENT && errno != ENOTDIR)
                leftOut->append(failure(path, errno));
            return;
        }
        const QByteArray named = QDir::cleanPath(QString::fromLocal8Bit(path)).toLocal8Bit();
        for (const QByteArray &target : {named, QByteArray(resolved)})
            all.push_back({target, resolved, S_ISDIR(status.st_mode)});
    };
    for (const QByteArray &path : readable)
        add(path);
    const auto beneathAFolder = [&all](const QByteArray &target) {
        return std::any_of(all.begin(), all.end(), [&target](const Bind &bind) {
            return bind.folder && target.startsWith(bind.target + '/');
        });
    };
    std::sort(all.begin(), all.end(),
              [](const Bind &a, const Bind &b) { return a.target < b.target; });
    for (const Bind &bind : all)
        if (bind.target != "/" && !beneathAFolder(bind.target) &&
            (binds.empty() || binds.back().target != bind.target))
            binds.push_back(bind);
}

// Makes `path` as a folder or an empty file, with the folders above it.
std::optional<QString> makeMountPoint(const QByteArray &path, bool folder) {
    for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1))
        if (::mkdir(path.left(slash).constData(), 0755) != 0 && errno != EEXIST)
            return failure("mkdir " + path.left(slash), errno);
    const bool made =
        folder ? ::mkdir(path.constData(), 0755) == 0 || errno == EEXIST
               : UniqueFd(::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)).isValid();
    return made ? std::nullopt : std::optional(failure("mount point " + path, errno));
}

// Binds what `bind` names, with the mounts beneath it, then makes it read
// only, without set-user-ID programs and devices. In a user namespace a mount
// keeps the restrictions it came with, which its remount must name again.
std::optional<QString> bindInto(const Bind &bind) {
    const QByteArray source = oldRoot + bind.source, target = newRoot + bind.target;
    if (::mount(source.constData(), target.constData(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
        return failure("bind mount of " + bind.source, errno);
    struct statvfs status {};
    if (::statvfs(target.constData(), &status) != 0)
        return failure("statvfs " + bind.target, errno);
    unsigned long flags = MS_REMOUNT | MS_BIND | MS_NOSUID | MS_RDONLY | MS_NODEV;
    if (status.f_flag & ST_NOEXEC)
        flags |= MS_NOEXEC;
    return check(::mount(nullptr, target.constData(), nullptr, flags, nullptr),
                 "remount of " + bind.target);
}

// Whatever the user namespace gave, none of it is needed once the root is
// made, nor by the parent that waits.
std::optional<QString> dropCapabilities() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
    return check(::syscall(SYS_capset, &header, none), "capset");
}

} // namespace

std::optional<QString> split(pid_t *child, QString *refused) {
    *child = 0;
    // Read before the user namespace, where the process is nobody until mapped.
    const uid_t user = ::getuid();
    const gid_t group = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWNET | CLONE_NEWPID) != 0) {
        *refused = failure("unshare", errno);
        return std::nullopt;
    }
    // From here on the process is in a user namespace of its own, with every
    // capability there, which a process going on alone must not keep.
    const auto refuse = [refused](const QString &reason) {
        *refused = reason;
        return dropCapabilities();
    };
    if (auto error = mapIdentity(user, group))
        return refuse(*error);
    // Tells the child whether this process ended before the child asked to
    // end with it.
    const UniqueFd parent(int(::syscall(SYS_pidfd_open, ::getpid(), 0)));
    if (!parent.isValid())
        return refuse(failure("pidfd_open", errno));
    const pid_t forked = ::fork();
    if (forked < 0)
        return refuse(failure("fork", errno));
    if (forked > 0) {
        // A signal ends this process as it would end the child, whatever
        // handlers the sanitizers installed.
        for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
            ::signal(signal, SIG_DFL);
        *child = forked;
        return dropCapabilities();
    }
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        return failure("prctl(PR_SET_PDEATHSIG)", errno);
    pollfd ended{parent.get(), POLLIN, 0};
    const int polled = ::poll(&ended, 1, 0);
    if (polled < 0)
        return failure("poll", errno);
    if (polled > 0)
        ::_exit(0); // killed already: there is no one to serve
    return std::nullopt;
}

void relay(pid_t child) {
    // The system call itself, not raise(): a sanitizer's raise() allocates,
    // which the waiting filter refuses.
    const auto endBy = [](int signal) {
        ::syscall(SYS_tgkill, ::getpid(), ::syscall(SYS_gettid), signal);
    };
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            ::_exit(2);
    if (WIFSIGNALED(status))
        endBy(WTERMSIG(status));
    // Process 1 of its namespace, the child could not end by a signal it
    // sent itself, and says which it was as a shell would.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGABRT)
        endBy(SIGABRT);
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 2);
}

std::optional<QString> enterMinimalRoot(const std::vector<QByteArray> &readable, QString *refused,
                                        QStringList *leftOut) {
    // Nothing mounted from here on shows outside, nor the other way round.
    // Then /proc shows the processes of the new PID namespace alone, numbered
    // as they see themselves (/proc/self is /proc/1), as the sanitizers need
    // it; the system may refuse that where the /proc it has hides something.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        *refused = failure("mount", errno);
        return dropCapabilities();
    }
    if (::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) {
        *refused = failure("mount of /proc", errno);
        return dropCapabilities();
    }
    std::vector<Bind> binds;
    plan(readable, binds, leftOut);
    // An empty file system becomes the root, with the old root beneath it at
    // /old while the new one is built beside it at /new. It is mounted on
    // /tmp, which shows again in the old root once it has moved away.
    if (auto error = run({
            {"tmpfs on /tmp",
             [] {
                 return ::mount("tmpfs", "/tmp", "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                                "mode=0755");
             }},
            {"chdir /tmp", [] { return ::chdir("/tmp"); }},
            {"mkdir new", [] { return ::mkdir("new", 0755); }},
            {"mkdir old", [] { return ::mkdir("old", 0755); }},
            // A root must be a mount of its own.
            {"bind mount of new", [] { return ::mount("new", "new", nullptr, MS_BIND, nullptr); }},
            {"pivot_root", [] { return ::syscall(SYS_pivot_root, ".", "old"); }},
            {"chdir /", [] { return ::chdir("/"); }},
        }))
        return error;
    // Every mount point first, while all of /new is the empty file system:
    // nothing is ever made in a folder bound from the old root.
    for (const Bind &bind : binds)
        if (auto error = makeMountPoint(newRoot + bind.target, bind.folder))
            return error;
    for (const Bind &bind : binds)
        if (auto error = bindInto(bind))
            return error;
    if (auto error = run({
            {"umount /old", [] { return ::umount2("/old", MNT_DETACH); }},
            {"chdir /new", [] { return ::chdir("/new"); }},
            // The root of the moment ends up on top of the new one, and goes.
            {"pivot_root", [] { return ::syscall(SYS_pivot_root, ".", "."); }},
            {"umount of the old root", [] { return ::umount2(".", MNT_DETACH); }},
            {"chdir /", [] { return ::chdir("/"); }},
            {"read-only root",
             [] {
                 return ::mount(nullptr, "/", nullptr,
                                MS_REMOUNT | MS_BIND | MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC,
                                nullptr);
             }},
        }))
        return error;
    return dropCapabilities();
}

} // namespace tamberlode::Namespaces
