/*
 * Starts one helper process and has it fork workers on request over a socket. start() waits for
 * the process to send the build identity before it hands the object out, and fork() then exchanges
 * one request and one answer at a time under a mutex. An exchange that fails ends the template for
 * good, and the destructor kills and reaps it.
 */
#include "Platform/WorkerTemplate.h"

#include "Platform/PdfChannel/WorkerChannel.h"
#include "Platform/PdfChannel/WorkerMessage.h"
#include "Platform/PdfChannel/WorkerProtocol.h"
#include "Platform/PdfWorkerProcess.h"
#include "Platform/WorkerLaunch.h"
#include "Platform/WorkerStandardError.h"

#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace tamberlode {

std::unique_ptr<WorkerTemplate> WorkerTemplate::start(const QByteArray &program, QString *error) {
    WorkerLaunch::Ends ends;
    if (!WorkerLaunch::make(ends, error))
        return nullptr;
    const pid_t pid = WorkerLaunch::spawn(program, "--template", ends, error);
    if (pid < 0)
        return nullptr;
    UniqueFd process = WorkerLaunch::openChild(pid, error);
    if (!process.isValid())
        return nullptr;
    WorkerStandardError::follow(std::move(ends.errorsRead), pid);
    // Owned from here on, so that the failures below kill and reap the process through the
    // destructor.
    std::unique_ptr<WorkerTemplate> started(
        new WorkerTemplate(pid, std::move(process), std::move(ends.ours)));
    QByteArray ready;
    if (!WorkerChannel(started->m_socket.get())
             .receive(ready, nullptr, QDeadlineTimer(PdfWorkerProcess::startLimitMs), error)) {
        *error = QStringLiteral("the template did not start: %1").arg(*error);
        return nullptr;
    }
    // Anything but the identity of this very build is taken as the reason the template cannot
    // serve, cut to 1000 bytes.
    if (ready != WorkerProtocol::buildIdentity()) {
        *error = QString::fromUtf8(ready.left(1000));
        return nullptr;
    }
    return started;
}

WorkerTemplate::~WorkerTemplate() {
    ::syscall(SYS_pidfd_send_signal, m_process.get(), SIGKILL, nullptr, 0);
    while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

bool WorkerTemplate::isAlive() {
    const std::lock_guard lock(m_mutex);
    return m_alive;
}

pid_t WorkerTemplate::fork(int socket, int errors, QString *error) {
    const std::lock_guard lock(m_mutex);
    if (!m_alive) {
        *error = QStringLiteral("the template has ended");
        return -1;
    }
    const WorkerChannel channel(m_socket.get());
    const std::array fds = {socket, errors};
    QByteArray answer;
    qint32 forked = -1, failed = 0;
    const bool answered =
        channel.send(QByteArrayLiteral("fork"), fds, error) &&
        channel.receive(answer, nullptr, QDeadlineTimer(PdfWorkerProcess::startLimitMs), error);
    WorkerMessage reply(std::move(answer));
    // A late answer left in the socket would be read as the answer to the next fork, so the
    // template is not used again after a failure here.
    if (!answered || !reply.take(forked) || !reply.take(failed)) {
        // Whatever it was doing, it forks no more.
        m_alive = false;
        ::syscall(SYS_pidfd_send_signal, m_process.get(), SIGKILL, nullptr, 0);
        if (answered)
            *error = QStringLiteral("the template answered no process");
        return -1;
    }
    // The template answered, so it stays in use: this one fork failed, and a later one may
    // succeed.
    if (forked <= 0) {
        *error = WorkerLaunch::systemError("clone", failed);
        return -1;
    }
    return pid_t(forked);
}

} // namespace tamberlode
