#pragma once

#include "Platform/PdfChannel/UniqueFd.h"
#include "Platform/PdfChannel/WorkerMessage.h"
#include "Platform/WorkerLaunch.h"

#include <QDeadlineTimer>
#include <QString>

#include <sys/types.h>

#include <memory>
#include <optional>
#include <span>

namespace tamberlode {

class WorkerTemplate;

// One PDF worker process as the application holds it: the socket to it and
// its process, which ends (SIGKILL) with this object and is reaped at once.
class PdfWorkerProcess {
public:
    // Reading workers read characters; drawing workers draw the preview, so
    // that a batch of reads never holds a page image back.
    enum class Role { reading, drawing };

    // Far more than a worker takes to start, even in a sanitizer build on a
    // busy machine.
    static constexpr qint64 startLimitMs = 10000;

    // Starts `program` with its end of a new socket pair as descriptor 3,
    // /dev/null as standard input and output, a pipe the application logs
    // (WorkerStandardError) as standard error and a minimal environment, and
    // waits until it says it is ready; null with the reason in `error` when it
    // cannot be started, is not ready within `startLimitMs`, is of another
    // build or has no sandbox (also logged; the reason then starts with
    // WorkerProtocol::noSandboxMark).
    static std::unique_ptr<PdfWorkerProcess> start(const QByteArray &program, Role role,
                                                   QString *error);
    // The same, with the worker forked off `from` rather than started anew.
    static std::unique_ptr<PdfWorkerProcess> fork(WorkerTemplate &from, Role role, QString *error);
    ~PdfWorkerProcess();
    PdfWorkerProcess(const PdfWorkerProcess &) = delete;
    PdfWorkerProcess &operator=(const PdfWorkerProcess &) = delete;

    Role role() const { return m_role; }
    pid_t processId() const { return m_pid; }
    bool isAlive() const { return m_alive; }

    // Sends `request` with `fds` and waits for the answer until `deadline`
    // and a moment more, for a worker that stops itself at the deadline to
    // say so. A worker that has not answered by then, has died, or answers
    // with something that is not a message, an answer to another request or
    // a descriptor, an answer longer than `maxAnswer` bytes (after the
    // request's id) or a message it sent unasked is killed, and the call is
    // false with the reason in `error`; one that closed the connection is
    // first given a moment to end of itself, so that how it ended can be told.
    bool call(const WorkerMessage &request, std::span<const int> fds, WorkerMessage &reply,
              QDeadlineTimer deadline, QString *error, qsizetype maxAnswer);
    // Ends the process now; it is reaped when this object goes.
    void kill();
    // Sends signal `number` to the process; false with errno set when it cannot,
    // ESRCH once it has been reaped. Safe from any thread while this object
    // lives: it names the process by a pidfd, so a process id the system has
    // given again after the reap is never signalled.
    bool signal(int number) const;
    // Whether the process ended of itself because its memory ran out; kills
    // and reaps it, so only for a worker that is done with.
    bool ranOutOfMemory();

    // The processor time it has spent, its own and, in namespaces, the
    // worker's it waits for, in ms; -1 when it cannot be read.
    qint64 processorTimeMs() const;

    // The document it serves, 0 until it opens one; it serves no other.
    quint64 document = 0;
    // Its processor time when the pool first looked at it after it last
    // became idle; none until then.
    std::optional<qint64> idleProcessorMs;

private:
    // Takes child `pid` with `ends` for a worker, once it says it is ready.
    static std::unique_ptr<PdfWorkerProcess> adopt(pid_t pid, WorkerLaunch::Ends &ends, Role role,
                                                   QString *error);
    PdfWorkerProcess(pid_t pid, UniqueFd process, UniqueFd socket, Role role)
        : m_pid(pid), m_process(std::move(process)), m_socket(std::move(socket)), m_role(role) {}
    // Whether the worker's end of the socket is closed.
    bool connectionClosed() const;
    // Whether anything waits to be read from the worker.
    bool hasSpoken() const;
    // Kills the worker for a failed call, given a moment first to end of
    // itself when it closed the connection, so that its status says why.
    void endFailed();
    // Waits until the process ends or `deadline` passes.
    void awaitEnd(QDeadlineTimer deadline) const;
    // Kills the process unless it has ended and reaps it, once; its wait status.
    int reap();

    pid_t m_pid;
    UniqueFd m_process; // pidfd
    UniqueFd m_socket;
    Role m_role;
    bool m_alive = true;
    std::optional<int> m_waitStatus; // once reaped
    quint64 m_lastRequest = 0;
};

} // namespace tamberlode
