#include "Platform/PdfWorkerProcess.h"

#include "Platform/PdfWorker/WorkerChannel.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char **environ;

namespace tamberlode {

namespace {

// How long past its deadline a worker may take to say that it stopped.
constexpr qint64 graceMs = 200;

QString systemError(const char *what, int error) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

std::unique_ptr<PdfWorkerProcess> PdfWorkerProcess::start(const QByteArray &program, Role role,
                                                          QString *error) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        *error = systemError("socketpair", errno);
        return nullptr;
    }
    UniqueFd ours(pair[0]), theirs(pair[1]);
    // Duplicated onto descriptor 3 in the child, which clears close-on-exec;
    // a socket that already is 3 would keep it.
    if (theirs.get() == 3) {
        theirs.reset(::fcntl(3, F_DUPFD_CLOEXEC, 4));
        if (!theirs.isValid()) {
            *error = systemError("fcntl(F_DUPFD_CLOEXEC)", errno);
            return nullptr;
        }
    }
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    sigset_t none;
    sigemptyset(&none);
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, theirs.get(), 3);
    // Whatever this thread blocks, the worker starts with every signal open.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    const QByteArray parent = QByteArray::number(qint64(::getpid()));
    char *arguments[] = {const_cast<char *>(program.constData()),
                         const_cast<char *>(parent.constData()), nullptr};
    pid_t pid = -1;
    const int spawned =
        ::posix_spawn(&pid, program.constData(), &actions, &attributes, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        *error = systemError("posix_spawn", spawned);
        return nullptr;
    }
    std::unique_ptr<PdfWorkerProcess> worker(new PdfWorkerProcess(pid, std::move(ours), role));
    // A worker that cannot start (its sandbox refused, a library missing) is
    // known here rather than at its first call.
    QByteArray ready;
    std::vector<UniqueFd> handed;
    if (!WorkerChannel(worker->m_socket.get())
             .receive(ready, handed, QDeadlineTimer(startLimitMs), error)) {
        *error = QStringLiteral("the worker did not start: %1").arg(*error);
        return nullptr; // killed and reaped as it goes
    }
    if (!ready.isEmpty() || !handed.empty()) {
        *error = QStringLiteral("the worker did not say it was ready");
        return nullptr;
    }
    return worker;
}

PdfWorkerProcess::~PdfWorkerProcess() {
    kill();
    while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

bool PdfWorkerProcess::call(const WorkerMessage &request, std::span<const int> fds,
                            WorkerMessage &reply, QDeadlineTimer deadline, QString *error) {
    if (!m_alive) {
        *error = QStringLiteral("the worker has ended");
        return false;
    }
    const WorkerChannel channel(m_socket.get());
    QByteArray answer;
    std::vector<UniqueFd> handed;
    if (!channel.send(request.bytes(), fds, error) ||
        !channel.receive(answer, handed, deadline + graceMs, error)) {
        kill();
        return false;
    }
    // A worker hands nothing over.
    if (!handed.empty()) {
        *error = QStringLiteral("the worker handed over descriptors");
        kill();
        return false;
    }
    reply = WorkerMessage(std::move(answer));
    return true;
}

void PdfWorkerProcess::kill() {
    // Not reaped yet, so the process id still names this worker.
    if (m_alive)
        ::kill(m_pid, SIGKILL);
    m_alive = false;
}

} // namespace tamberlode
