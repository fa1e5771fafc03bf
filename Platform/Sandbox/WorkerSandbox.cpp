#include "Platform/Sandbox/WorkerSandbox.h"

#include "Platform/Sandbox/Landlock.h"
#include "Platform/Sandbox/Namespaces.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <sched.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tamberlode {

namespace {

QString failure(const char *what, int error) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what), qt_error_string(error));
}

std::optional<QString> setLimit(int resource, rlim_t value, const char *what) {
    // The hard limit too, or the worker could raise the soft one again.
    const rlimit limit{value, value};
    if (setrlimit(resource, &limit) != 0)
        return failure(what, errno);
    return std::nullopt;
}

// The private writable memory the process has mapped (the kernel's count that
// RLIMIT_DATA is held against), in bytes; -1 when it cannot be read.
qint64 dataMapped(QString *error) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        *error = status.errorString();
        return -1;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmData:")) {
            bool ok = false;
            const qint64 kilobytes = line.mid(7).trimmed().chopped(3).toLongLong(&ok);
            if (ok)
                return kilobytes * 1024;
        }
    }
    *error = QStringLiteral("no VmData in /proc/self/status");
    return -1;
}

// The memory limit is counted from what is mapped now. With AddressSanitizer
// that is terabytes already, its shadow memory being private and writable, so
// neither an absolute RLIMIT_DATA nor RLIMIT_AS could bound anything there
// (and RLIMIT_AS would miss the blocks its allocator carves out of the space
// it reserved at start-up); counted from here, the same limit holds both
// builds to what a read adds.
std::optional<QString> limitMemory() {
    if (!workerMemoryLimited)
        return std::nullopt;
    QString error;
    const qint64 mapped = dataMapped(&error);
    if (mapped < 0)
        return QStringLiteral("memory in use: %1").arg(error);
    return setLimit(RLIMIT_DATA, rlim_t(mapped + workerMemoryBudget), "memory limit");
}

struct FilterDeleter {
    void operator()(void *filter) const { seccomp_release(filter); }
};

// Collects the rules of a seccomp filter, keeping the first failure.
class Filter {
public:
    explicit Filter(uint32_t defaultAction) : m_filter(seccomp_init(defaultAction)) {}

    bool made() const { return m_filter != nullptr; }

    void allow(int syscall, std::initializer_list<scmp_arg_cmp> arguments = {}) {
        add(SCMP_ACT_ALLOW, syscall, arguments);
    }
    void add(uint32_t action, int syscall, std::initializer_list<scmp_arg_cmp> arguments) {
        const int result = seccomp_rule_add_array(m_filter.get(), action, syscall,
                                                  unsigned(arguments.size()), std::data(arguments));
        if (result < 0 && m_error == 0)
            m_error = -result;
    }
    void set(scmp_filter_attr attribute, uint32_t value) {
        const int result = seccomp_attr_set(m_filter.get(), attribute, value);
        if (result < 0 && m_error == 0)
            m_error = -result;
    }
    // Loads the filter into the kernel; 0 or the first error.
    int load() {
        if (m_error == 0) {
            const int result = seccomp_load(m_filter.get());
            if (result < 0)
                m_error = -result;
        }
        return m_error;
    }

private:
    std::unique_ptr<void, FilterDeleter> m_filter;
    int m_error = 0;
};

// What the worker calls in its work is allowed, often only with the
// arguments it uses; anything else ends it at once (SIGSYS, which cannot be
// caught), so that code that took over the worker cannot try one door after
// another. Only what libraries try in normal work and get by without fails
// softly, with EPERM: fontconfig writing its cache beside new fonts (an open
// to write or create, making its folder and lock files, renaming them into
// place, setting their times, making a cache folder it may not write to
// writable), the C library asking whether a standard stream is a terminal
// (ioctl), and clone3, which sends the C library back to clone with ENOSYS.
std::optional<QString> filterSystemCalls() {
    Filter filter(SCMP_ACT_KILL_PROCESS);
    if (!filter.made())
        return failure("seccomp filter", ENOMEM);
    filter.set(SCMP_FLTATR_API_SYSRAWRC, 1);
    // Every thread, should start-up have made any.
    filter.set(SCMP_FLTATR_CTL_TSYNC, 1);
    const scmp_datum_t self = scmp_datum_t(getpid());

    // Reading files: fonts, fontconfig's configuration and caches, poppler's
    // data. An open that could write, create or truncate is refused.
    const scmp_datum_t writing = O_ACCMODE | O_CREAT | O_TRUNC;
    filter.allow(SCMP_SYS(open), {SCMP_A1(SCMP_CMP_MASKED_EQ, writing, 0)});
    filter.allow(SCMP_SYS(openat), {SCMP_A2(SCMP_CMP_MASKED_EQ, writing, 0)});
    const uint32_t refused = SCMP_ACT_ERRNO(EPERM);
    for (const scmp_datum_t flag : {scmp_datum_t(O_WRONLY), scmp_datum_t(O_RDWR),
                                    scmp_datum_t(O_CREAT), scmp_datum_t(O_TRUNC)}) {
        filter.add(refused, SCMP_SYS(open), {SCMP_A1(SCMP_CMP_MASKED_EQ, flag, flag)});
        filter.add(refused, SCMP_SYS(openat), {SCMP_A2(SCMP_CMP_MASKED_EQ, flag, flag)});
    }
    for (const int call :
         {SCMP_SYS(mkdir), SCMP_SYS(mkdirat), SCMP_SYS(link), SCMP_SYS(linkat), SCMP_SYS(unlink),
          SCMP_SYS(unlinkat), SCMP_SYS(rename), SCMP_SYS(renameat), SCMP_SYS(renameat2),
          SCMP_SYS(utime), SCMP_SYS(utimes), SCMP_SYS(utimensat), SCMP_SYS(chmod),
          SCMP_SYS(fchmodat), SCMP_SYS(ioctl)})
        filter.add(refused, call, {});
    for (const int call :
         {SCMP_SYS(read),       SCMP_SYS(readv),      SCMP_SYS(pread64),    SCMP_SYS(preadv),
          SCMP_SYS(lseek),      SCMP_SYS(close),      SCMP_SYS(fadvise64),  SCMP_SYS(fstat),
          SCMP_SYS(stat),       SCMP_SYS(lstat),      SCMP_SYS(newfstatat), SCMP_SYS(statx),
          SCMP_SYS(fstatfs),    SCMP_SYS(statfs),     SCMP_SYS(getdents),   SCMP_SYS(getdents64),
          SCMP_SYS(readlink),   SCMP_SYS(readlinkat), SCMP_SYS(access),     SCMP_SYS(faccessat),
          SCMP_SYS(faccessat2), SCMP_SYS(getcwd)})
        filter.allow(call);

    // fcntl with the commands that read or set a descriptor's own flags,
    // lock, duplicate or seal; none that gives a descriptor an owner, a signal
    // or a lease, with which a worker could signal any process of the user or
    // hold up a writer of one of the user's files. O_ASYNC, which sends that
    // signal, cannot be set either.
    for (const int command :
         {F_GETFD, F_SETFD, F_GETFL, F_GETLK, F_SETLK, F_SETLKW, F_OFD_GETLK, F_OFD_SETLK,
          F_OFD_SETLKW, F_DUPFD, F_DUPFD_CLOEXEC, F_ADD_SEALS, F_GET_SEALS})
        filter.allow(SCMP_SYS(fcntl), {SCMP_A1(SCMP_CMP_EQ, scmp_datum_t(command))});
    filter.allow(SCMP_SYS(fcntl),
                 {SCMP_A1(SCMP_CMP_EQ, F_SETFL), SCMP_A2(SCMP_CMP_MASKED_EQ, O_ASYNC, 0)});

    // The descriptors the worker holds: its connection to the application
    // (descriptors passed over it included) and stderr. New sockets, pipes
    // and memfds are refused by omission. Messages go with the flags the
    // channel uses and no others: not out-of-band data, whose code in the
    // kernel has held a way out of sandboxes.
    for (const int call : {SCMP_SYS(write), SCMP_SYS(writev), SCMP_SYS(poll), SCMP_SYS(ppoll)})
        filter.allow(call);
    const auto onlyFlags = [](int flags) { return ~scmp_datum_t(flags) & 0xffffffff; };
    const scmp_datum_t otherSend = onlyFlags(MSG_NOSIGNAL),
                       otherReceive = onlyFlags(MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
    filter.allow(SCMP_SYS(sendmsg), {SCMP_A2(SCMP_CMP_MASKED_EQ, otherSend, 0)});
    filter.allow(SCMP_SYS(sendto), {SCMP_A3(SCMP_CMP_MASKED_EQ, otherSend, 0)});
    filter.allow(SCMP_SYS(recvmsg), {SCMP_A2(SCMP_CMP_MASKED_EQ, otherReceive, 0)});
    filter.allow(SCMP_SYS(recvfrom), {SCMP_A3(SCMP_CMP_MASKED_EQ, otherReceive, 0)});

    // Memory. A shared anonymous mapping is the one kind RLIMIT_DATA does not
    // count, so mmap is allowed for private memory and for descriptors, such
    // as the application's shared pixel buffers; ftruncate is not: the
    // application sizes what it hands over.
    filter.allow(SCMP_SYS(mmap), {SCMP_A3(SCMP_CMP_MASKED_EQ, MAP_ANONYMOUS, 0)});
    filter.allow(SCMP_SYS(mmap), {SCMP_A3(SCMP_CMP_MASKED_EQ, MAP_TYPE, MAP_PRIVATE)});
    for (const int call :
         {SCMP_SYS(brk), SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(mprotect), SCMP_SYS(madvise)})
        filter.allow(call);

    // Neither processes nor threads: poppler reads and draws in the thread
    // it is called on, and a worker runs one, so a thread could only be
    // started by code that took the worker over. clone, which the C library
    // falls back to, ends the worker; clone3, whose flags a filter cannot
    // see, fails first with ENOSYS.
    filter.add(SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), {});
    for (const int call :
         {SCMP_SYS(futex), SCMP_SYS(set_robust_list), SCMP_SYS(rseq), SCMP_SYS(set_tid_address),
          SCMP_SYS(sched_yield), SCMP_SYS(sched_getaffinity), SCMP_SYS(exit), SCMP_SYS(exit_group)})
        filter.allow(call);

    // Signals to itself only (abort() raises SIGABRT through tgkill).
    for (const int call : {SCMP_SYS(rt_sigaction), SCMP_SYS(rt_sigprocmask), SCMP_SYS(rt_sigreturn),
                           SCMP_SYS(sigaltstack)})
        filter.allow(call);
    filter.allow(SCMP_SYS(tgkill), {SCMP_A0(SCMP_CMP_EQ, self)});

    // Clocks and facts about the process and the machine. Its own limits can
    // be read, not set, and no other process's.
    for (const int call : {SCMP_SYS(clock_gettime), SCMP_SYS(clock_getres), SCMP_SYS(gettimeofday),
                           SCMP_SYS(time), SCMP_SYS(nanosleep), SCMP_SYS(clock_nanosleep),
                           SCMP_SYS(getpid), SCMP_SYS(gettid), SCMP_SYS(getppid), SCMP_SYS(getuid),
                           SCMP_SYS(geteuid), SCMP_SYS(getgid), SCMP_SYS(getegid), SCMP_SYS(uname),
                           SCMP_SYS(sysinfo), SCMP_SYS(getrandom), SCMP_SYS(getrlimit)})
        filter.allow(call);
    filter.allow(SCMP_SYS(prlimit64), {SCMP_A0(SCMP_CMP_EQ, 0), SCMP_A2(SCMP_CMP_EQ, 0)});

#ifdef TAMBERLODE_ADDRESS_SANITIZER
    // LeakSanitizer checks at exit from a tracer it clones off the process
    // (sharing its memory, not a thread), which makes the process dumpable
    // again and attaches to its threads with ptrace. The worker is single
    // threaded, so the tracer only ever attaches to the worker's own pid.
    // Reports are written to stderr and symbolized in-process; a symbolizer
    // that would need a new process is refused, and the report then holds
    // the modules and offsets.
    filter.allow(SCMP_SYS(clone),
                 {SCMP_A0(SCMP_CMP_EQ, CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_UNTRACED)});
    filter.allow(SCMP_SYS(ptrace), {SCMP_A1(SCMP_CMP_EQ, self)});
    filter.allow(SCMP_SYS(wait4));
    for (const int option : {PR_GET_DUMPABLE, PR_SET_DUMPABLE, PR_SET_PTRACER, PR_SET_PDEATHSIG})
        filter.allow(SCMP_SYS(prctl), {SCMP_A0(SCMP_CMP_EQ, scmp_datum_t(option))});
    // UndefinedBehaviorSanitizer, built in along with it, finds whether an
    // object's vtable can be read by writing it into a pipe.
    filter.allow(SCMP_SYS(pipe));
    filter.allow(SCMP_SYS(pipe2));
#endif

    if (const int error = filter.load())
        return failure("seccomp filter", error);
    return std::nullopt;
}

// Adds what `list` names, and lets it go.
void take(FcStrList *list, std::vector<QByteArray> &paths) {
    while (const FcChar8 *path = FcStrListNext(list))
        paths.emplace_back(reinterpret_cast<const char *>(path));
    FcStrListDone(list);
}

// What reading and drawing need of the file system, all of it read only:
// fontconfig's configuration (with the files its folder links to), font
// folders and caches as its configuration (and the environment) names them,
// poppler's tables of character collections and encodings, the time zone,
// the system's shared libraries and the loader's cache for what is loaded
// late, the worker's own folder in /proc (not /proc as a whole, where another
// process's memory and environment lie) and its program, for a sanitizer's
// report.
std::vector<QByteArray> drawingFiles() {
    std::vector<QByteArray> paths = {"/etc/fonts",
                                     "/usr/share/fontconfig",
                                     "/usr/share/fonts",
                                     "/usr/local/share/fonts",
                                     "/usr/share/poppler",
                                     "/etc/localtime",
                                     "/usr/lib",
                                     "/usr/lib64",
                                     "/lib",
                                     "/lib64",
                                     "/etc/ld.so.cache",
                                     "/proc/self"};
    char program[4096];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program);
    if (length > 0 && length < ssize_t(sizeof program))
        paths.emplace_back(program, length);
    // Its configuration alone: loading the fonts now would write caches.
    if (FcConfig *config = FcInitLoadConfig()) {
        take(FcConfigGetConfigFiles(config), paths);
        take(FcConfigGetFontDirs(config), paths);
        take(FcConfigGetCacheDirs(config), paths);
        FcConfigDestroy(config);
    }
    return paths;
}

// Keeps other processes of the user from reading its memory, and the process
// from gaining privileges by running a program.
std::optional<QString> notDumpableNoNewPrivileges() {
    if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0)
        return failure("not dumpable", errno);
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return failure("no new privileges", errno);
    return std::nullopt;
}

// The process the application started, left outside the worker's PID
// namespace, holds nothing (not the socket) and may do nothing but wait for
// the worker and end as it ended.
std::optional<QString> lockDownWaiting() {
    if (::close_range(3, ~0U, 0) != 0)
        return failure("close_range", errno);
    if (auto error = notDumpableNoNewPrivileges())
        return error;
    Filter filter(SCMP_ACT_KILL_PROCESS);
    if (!filter.made())
        return failure("seccomp filter", ENOMEM);
    filter.set(SCMP_FLTATR_API_SYSRAWRC, 1);
    // Waiting, raising the signal that ended the worker, exiting.
    for (const int call : {SCMP_SYS(wait4), SCMP_SYS(rt_sigprocmask), SCMP_SYS(getpid),
                           SCMP_SYS(gettid), SCMP_SYS(exit), SCMP_SYS(exit_group)})
        filter.allow(call);
    filter.allow(SCMP_SYS(tgkill), {SCMP_A0(SCMP_CMP_EQ, scmp_datum_t(getpid()))});
#ifdef TAMBERLODE_ADDRESS_SANITIZER
    // AddressSanitizer looks for its alternate signal stack before a call
    // that does not return.
    filter.allow(SCMP_SYS(sigaltstack));
#endif
    if (const int error = filter.load())
        return failure("seccomp filter", error);
    return std::nullopt;
}

// Where Landlock is not to be had: the worker goes on in namespaces of its
// own with a root that holds only what drawing needs, unless the system
// refuses them, which `refused` then says.
std::optional<QString> confineFilesInNamespaces(QString *refused, QStringList *leftOut) {
    pid_t worker = 0;
    if (auto error = Namespaces::split(&worker, refused))
        return error;
    if (worker > 0) {
        if (auto error = lockDownWaiting())
            return error;
        Namespaces::relay(worker);
    }
    if (!refused->isEmpty())
        return std::nullopt;
    return Namespaces::enterMinimalRoot(drawingFiles(), refused, leftOut);
}

// Names in `notes` each path Landlock could not reach.
void noteLeftOut(const QStringList &leftOut, QStringList *notes) {
    for (const QString &path : leftOut)
        notes->append(QStringLiteral("out of reach, left out of the files it reads: %1").arg(path));
}

} // namespace

std::optional<QString> enterTemplateSandbox(TemplateSandbox *forWorkers) {
    QString noLandlock;
    forWorkers->landlock = Landlock::version(&noLandlock);
    if (forWorkers->landlock == 0)
        return noLandlock;
    if (auto error = setLimit(RLIMIT_CORE, 0, "core dump limit"))
        return error;
    if (auto error = notDumpableNoNewPrivileges())
        return error;
    forWorkers->readable = drawingFiles();
    // Each worker's own layer then narrows what it reads.
    QStringList unreachable;
    return Landlock::restrictSelf(forWorkers->landlock, {"/"}, &unreachable);
}

std::optional<QString> enterForkedWorkerSandbox(const TemplateSandbox &fromTemplate,
                                                QStringList *notes) {
    if (auto error = limitMemory())
        return error;
    QStringList leftOut;
    if (auto error = Landlock::restrictSelf(fromTemplate.landlock, fromTemplate.readable, &leftOut))
        return error;
    noteLeftOut(leftOut, notes);
    return filterSystemCalls();
}

std::optional<QString> enterWorkerSandbox(FileConfinement confinement, QStringList *notes) {
    if (auto error = setLimit(RLIMIT_CORE, 0, "core dump limit"))
        return error;
    if (auto error = limitMemory())
        return error;
    QString noLandlock = QStringLiteral("Landlock is left out on request");
    const int landlock =
        confinement == FileConfinement::landlockFirst ? Landlock::version(&noLandlock) : 0;
    QStringList leftOut;
    if (landlock == 0) {
        QString refused;
        if (auto error = confineFilesInNamespaces(&refused, &leftOut))
            return error;
        notes->append(
            refused.isEmpty()
                ? noLandlock + QStringLiteral("; it sees only the files it needs, in user, "
                                              "mount, PID and network namespaces of its own")
                : noLandlock + QStringLiteral(" and it may have no namespaces of its own (%1); it "
                                              "reads files as the user, with system calls filtered")
                                   .arg(refused));
    }
    if (auto error = notDumpableNoNewPrivileges())
        return error;
    if (landlock != 0) {
        if (auto error = Landlock::restrictSelf(landlock, drawingFiles(), &leftOut))
            return error;
    }
    noteLeftOut(leftOut, notes);
    return filterSystemCalls();
}

} // namespace tamberlode
