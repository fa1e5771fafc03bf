#pragma once

#include "Platform/PdfChannel/UniqueFd.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <mutex>

#include <sys/types.h>

namespace tamberlode {

// The worker program run as the template the application's PDF workers are
// forked off (`--template`): it has loaded and warmed up what reading and
// drawing need and confined its files, so a worker forked off it is ready in
// about a millisecond where one started anew takes some fifty. It never
// opens a document, and each worker still gets a sandbox of its own. It is
// killed and reaped with this object.
class WorkerTemplate {
public:
    // Starts `program` as the template and waits until it is ready; null with
    // the reason in `error` when it cannot be started or cannot serve (where
    // the kernel has no Landlock, say). Call it on a thread that lives as long
    // as the workers forked: they end with it, as they end with the
    // application.
    static std::unique_ptr<WorkerTemplate> start(const QByteArray &program, QString *error);
    ~WorkerTemplate();
    WorkerTemplate(const WorkerTemplate &) = delete;
    WorkerTemplate &operator=(const WorkerTemplate &) = delete;

    // Forks a worker with `socket` as its connection and `errors` as its
    // standard error: its process id, a child of this process, or -1 with the
    // reason in `error`, and for good once the template has ended.
    pid_t fork(int socket, int errors, QString *error);
    // False once a fork found the template ended.
    bool isAlive();
    pid_t processId() const { return m_pid; }

private:
    WorkerTemplate(pid_t pid, UniqueFd process, UniqueFd socket)
        : m_pid(pid), m_process(std::move(process)), m_socket(std::move(socket)) {}

    std::mutex m_mutex; // one fork at a time
    pid_t m_pid;
    UniqueFd m_process; // pidfd
    UniqueFd m_socket;
    bool m_alive = true;
};

} // namespace tamberlode
