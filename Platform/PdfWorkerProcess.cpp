#include "Platform/PdfWorkerProcess.h"

#include "Platform/PdfChannel/WorkerChannel.h"
#include "Platform/PdfChannel/WorkerProtocol.h"
#include "Platform/WorkerStandardError.h"
#include "Platform/WorkerTemplate.h"

#include <QFile>
#include <QLoggingCategory>

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace tamberlode {

namespace {

Q_LOGGING_CATEGORY(workerLog, "tamberlode.worker", QtInfoMsg)

// How long past its deadline a worker may take to say that it stopped.
constexpr qint64 graceMs = 200;
// How long a worker that closed its connection has to end of itself.
constexpr qint64 endingMs = 2000;

using WorkerLaunch::systemError;

// The processor time process `pid` has spent, in clock ticks; -1 when it
// cannot be read (it has ended).
qint64 processorTicks(const QByteArray &pid) {
    QFile stat("/proc/" + pid + "/stat");
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The name, in parentheses, may hold spaces; the fields after it are
    // counted from the state, field 3: utime and stime are fields 14 and 15.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return fields[11].toLongLong() + fields[12].toLongLong();
}

} // namespace

qint64 PdfWorkerProcess::processorTimeMs() const {
    const QByteArray pid = QByteArray::number(m_pid);
    qint64 ticks = processorTicks(pid);
    if (ticks < 0)
        return -1;
    QFile children("/proc/" + pid + "/task/" + pid + "/children");
    if (children.open(QIODevice::ReadOnly))
        for (const QByteArray &child : children.readAll().split(' '))
            if (!child.trimmed().isEmpty())
                ticks += std::max<qint64>(0, processorTicks(child.trimmed()));
    return ticks * 1000 / ::sysconf(_SC_CLK_TCK);
}

std::unique_ptr<PdfWorkerProcess> PdfWorkerProcess::start(const QByteArray &program, Role role,
                                                          QString *error) {
    WorkerLaunch::Ends ends;
    if (!WorkerLaunch::make(ends, error))
        return nullptr;
    const pid_t pid = WorkerLaunch::spawn(program, nullptr, ends, error);
    if (pid < 0)
        return nullptr;
    return adopt(pid, ends, role, error);
}

std::unique_ptr<PdfWorkerProcess> PdfWorkerProcess::fork(WorkerTemplate &from, Role role,
                                                         QString *error) {
    WorkerLaunch::Ends ends;
    if (!WorkerLaunch::make(ends, error))
        return nullptr;
    const pid_t pid = from.fork(ends.theirs.get(), ends.errorsWritten.get(), error);
    // As with a worker started: one that ends at start closes the socket.
    ends.theirs.reset();
    ends.errorsWritten.reset();
    if (pid < 0)
        return nullptr;
    return adopt(pid, ends, role, error);
}

std::unique_ptr<PdfWorkerProcess> PdfWorkerProcess::adopt(pid_t pid, WorkerLaunch::Ends &ends,
                                                          Role role, QString *error) {
    UniqueFd process = WorkerLaunch::openChild(pid, error);
    if (!process.isValid())
        return nullptr;
    WorkerStandardError::follow(std::move(ends.errorsRead), pid);
    std::unique_ptr<PdfWorkerProcess> worker(
        new PdfWorkerProcess(pid, std::move(process), std::move(ends.ours), role));
    // A worker that cannot start (its sandbox refused, a library missing) is
    // known here rather than at its first call.
    QByteArray ready;
    if (!WorkerChannel(worker->m_socket.get())
             .receive(ready, nullptr, QDeadlineTimer(startLimitMs), error)) {
        *error = QStringLiteral("the worker did not start: %1").arg(*error);
        // One that ended of itself (its sandbox killed it) is logged as such.
        worker->endFailed();
        return nullptr; // reaped as it goes
    }
    if (ready.startsWith(WorkerProtocol::noSandboxMark)) {
        *error = QString::fromUtf8(ready);
        qCWarning(workerLog).noquote() << "a PDF worker cannot start:" << *error;
        return nullptr;
    }
    if (ready != WorkerProtocol::buildIdentity()) {
        *error = QStringLiteral("the worker is of another build (%1, this is %2)")
                     .arg(QString::fromLatin1(ready.left(64).toPercentEncoding()),
                          QString::fromLatin1(WorkerProtocol::buildIdentity()));
        qCWarning(workerLog).noquote() << "refused a PDF worker:" << *error;
        return nullptr;
    }
    return worker;
}

PdfWorkerProcess::~PdfWorkerProcess() {
    const int status = reap();
    // Killed by the application (SIGKILL) is how a worker ends; anything else
    // is worth a line in the log.
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS)
        qCWarning(workerLog) << "a PDF worker made a system call its sandbox forbids";
    else if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL)
        qCWarning(workerLog) << "a PDF worker crashed with signal" << WTERMSIG(status);
}

bool PdfWorkerProcess::call(const WorkerMessage &request, std::span<const int> fds,
                            WorkerMessage &reply, QDeadlineTimer deadline, QString *error,
                            qsizetype maxAnswer) {
    if (!m_alive) {
        *error = QStringLiteral("the worker has ended");
        return false;
    }
    // Whatever came between calls was not asked for, and would be taken for
    // the answer to this one.
    if (hasSpoken()) {
        *error = connectionClosed() ? QStringLiteral("the peer closed the connection")
                                    : QStringLiteral("the worker spoke unasked");
        endFailed();
        return false;
    }
    const WorkerChannel channel(m_socket.get());
    const WorkerProtocol::RequestId id = ++m_lastRequest;
    QByteArray answer;
    // A worker hands nothing over (the channel refuses a descriptor), and
    // answers each request once.
    if (!channel.send(WorkerMessage().put(id).bytes() + request.bytes(), fds, error) ||
        !channel.receive(answer, nullptr, deadline + graceMs, error,
                         qsizetype(sizeof id) + maxAnswer)) {
        endFailed();
        return false;
    }
    reply = WorkerMessage(std::move(answer));
    WorkerProtocol::RequestId answered;
    if (!reply.take(answered) || answered != id) {
        *error = QStringLiteral("the worker answered another request");
        kill();
        return false;
    }
    return true;
}

void PdfWorkerProcess::endFailed() {
    // The connection closes as the worker ends, so one that closed it is
    // given a moment to finish ending of itself. Any other failure is the
    // worker's fault, and it goes now.
    if (connectionClosed())
        awaitEnd(QDeadlineTimer(endingMs));
    kill();
}

bool PdfWorkerProcess::hasSpoken() const {
    pollfd socket{m_socket.get(), POLLIN, 0};
    return ::poll(&socket, 1, 0) == 1 && socket.revents != 0;
}

bool PdfWorkerProcess::connectionClosed() const {
    pollfd socket{m_socket.get(), POLLRDHUP, 0};
    return ::poll(&socket, 1, 0) == 1 && (socket.revents & (POLLHUP | POLLRDHUP)) != 0;
}

void PdfWorkerProcess::awaitEnd(QDeadlineTimer deadline) const {
    pollfd ended{m_process.get(), POLLIN, 0};
    for (;;) {
        const int waitMs = int(std::min<qint64>(deadline.remainingTime(), INT_MAX));
        if (::poll(&ended, 1, waitMs) >= 0)
            return;
        if (errno != EINTR) {
            qCWarning(workerLog).noquote()
                << "cannot wait for a PDF worker to end:" << systemError("poll", errno);
            return;
        }
    }
}

int PdfWorkerProcess::reap() {
    if (!m_waitStatus) {
        kill();
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_waitStatus = status;
    }
    return *m_waitStatus;
}

bool PdfWorkerProcess::ranOutOfMemory() {
    const int status = reap();
    return WIFEXITED(status) && WEXITSTATUS(status) == WorkerProtocol::outOfMemoryExit;
}

void PdfWorkerProcess::kill() {
    if (m_alive && !signal(SIGKILL))
        qCWarning(workerLog).noquote()
            << "cannot end a PDF worker:" << systemError("pidfd_send_signal", errno);
    m_alive = false;
}

bool PdfWorkerProcess::signal(int number) const {
    return ::syscall(SYS_pidfd_send_signal, m_process.get(), number, nullptr, 0) == 0;
}

} // namespace tamberlode
