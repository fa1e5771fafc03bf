#include "Platform/WorkerLaunch.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace tamberlode::WorkerLaunch {

namespace {

// What the worker keeps of the application's environment: what the loader
// needs to find its libraries, what fontconfig reads to find its
// configuration, the user's fonts and its caches, and the sanitizers' options
// of a test build. The locale is left out: the worker prints nothing to the
// user, and poppler maps a file's text to Unicode by its own tables.
std::vector<QByteArray> workerEnvironment() {
    std::vector<QByteArray> kept;
    for (const char *name :
         {"LD_LIBRARY_PATH", "HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
          "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "ASAN_OPTIONS",
          "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
        if (qEnvironmentVariableIsSet(name))
            kept.push_back(name + ('=' + qgetenv(name)));
    return kept;
}

} // namespace

QString systemError(const char *what, int error) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(std::strerror(error)));
}

bool make(Ends &ends, QString *error) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        *error = systemError("socketpair", errno);
        return false;
    }
    ends.ours.reset(pair[0]);
    ends.theirs.reset(pair[1]);
    // Duplicated onto descriptor 3 in a started worker, which clears
    // close-on-exec; a socket that already is 3 would keep it.
    if (ends.theirs.get() == 3) {
        ends.theirs.reset(::fcntl(3, F_DUPFD_CLOEXEC, 4));
        if (!ends.theirs.isValid()) {
            *error = systemError("fcntl(F_DUPFD_CLOEXEC)", errno);
            return false;
        }
    }
    // The worker's standard error is a pipe the application reads and logs:
    // none of the application's terminal or files reaches it.
    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
        *error = systemError("pipe2", errno);
        return false;
    }
    ends.errorsRead.reset(errorPipe[0]);
    ends.errorsWritten.reset(errorPipe[1]);
    return true;
}

pid_t spawn(const QByteArray &program, const char *flag, Ends &ends, QString *error) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    sigset_t none;
    sigemptyset(&none);
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // The worker reads and writes nothing of the application's terminal;
    // what it has to say goes to standard error.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ends.errorsWritten.get(), 2);
    posix_spawn_file_actions_adddup2(&actions, ends.theirs.get(), 3);
    // Whatever this thread blocks, the worker starts with every signal open.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    const QByteArray parent = QByteArray::number(qint64(::getpid()));
    char *arguments[] = {const_cast<char *>(program.constData()),
                         const_cast<char *>(parent.constData()), const_cast<char *>(flag), nullptr};
    const std::vector<QByteArray> environment = workerEnvironment();
    std::vector<char *> variables;
    for (const QByteArray &variable : environment)
        variables.push_back(const_cast<char *>(variable.constData()));
    variables.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.constData(), &actions, &attributes, arguments,
                                      variables.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // With the worker's end closed here, a worker that ends at start closes
    // the socket, and the wait for it ends at once.
    ends.theirs.reset();
    ends.errorsWritten.reset();
    if (spawned != 0) {
        *error = systemError("posix_spawn", spawned);
        return -1;
    }
    return pid;
}

UniqueFd openChild(pid_t pid, QString *error) {
    // Only a child of this process is the application's to signal: one a
    // template forked is, if what it said is true.
    siginfo_t state{};
    if (::waitid(P_PID, id_t(pid), &state, WEXITED | WNOHANG | WNOWAIT) != 0) {
        *error = systemError("waitid", errno);
        return UniqueFd();
    }
    // Opened before anything can reap the child, so it names that process.
    // glibc 2.36 declares pidfd_open without C linkage.
    UniqueFd process(int(::syscall(SYS_pidfd_open, pid, 0)));
    if (!process.isValid()) {
        *error = systemError("pidfd_open", errno);
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    return process;
}

} // namespace tamberlode::WorkerLaunch
