#include "Platform/PdfWorker/TemplateServer.h"

#include "Platform/PdfChannel/WorkerChannel.h"
#include "Platform/PdfChannel/WorkerMessage.h"
#include "Platform/PdfChannel/WorkerProtocol.h"
#include "Platform/PdfWorker/WorkerServer.h"
#include "Platform/PdfWorker/WorkerStart.h"
#include "Platform/Sandbox/WorkerSandbox.h"

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tamberlode {

namespace {

constexpr int connection = 3;

// In the worker just forked: takes its socket and standard error from
// `fds`, lets go of everything else of the template's, and serves once its
// sandbox holds.
int serveForked(pid_t application, std::vector<UniqueFd> &fds, const TemplateSandbox &sandbox,
                WorkerServer &server) {
    // As a started worker does: it ends with the application, and at once
    // if the application ended before this was set.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != application)
        return 2;
    if (::dup2(fds[0].get(), connection) != connection ||
        ::dup2(fds[1].get(), STDERR_FILENO) != 2) {
        std::perror("tamberlode-pdf-worker: dup2");
        return 2;
    }
    fds.clear();
    if (::close_range(connection + 1, ~0U, 0) != 0) {
        std::perror("tamberlode-pdf-worker: close_range");
        return 2;
    }
    QStringList notes;
    if (const std::optional<QString> failed = enterForkedWorkerSandbox(sandbox, &notes))
        return WorkerStart::refuse(*failed);
    WorkerStart::writeNotes(notes);
    // Again, now that its heap is the template's under copy-on-write: the
    // pages a read writes to are copied here, while the worker waits to be
    // used, rather than one by one during its first statement.
    server.warmUp();
    return WorkerStart::serve(server);
}

} // namespace

int serveAsTemplate(pid_t application) {
    const WorkerChannel channel(connection);
    TemplateSandbox sandbox;
    if (const std::optional<QString> failed = enterTemplateSandbox(&sandbox)) {
        channel.send(failed->toUtf8(), {}, nullptr);
        return 2;
    }
    WorkerStart::keepHeapWarm();
    // Warmed once here, and so in every worker forked.
    WorkerServer server(connection);
    server.warmUp();
    if (!channel.send(WorkerProtocol::buildIdentity(), {}, nullptr))
        return 1;
    for (;;) {
        QByteArray request;
        std::vector<UniqueFd> fds;
        if (!channel.receive(request, &fds, QDeadlineTimer(QDeadlineTimer::Forever), nullptr))
            return 0;
        if (fds.size() != 2)
            return 1;
        // A raw clone, as the C library's fork makes no child of another
        // process. The template runs one thread and holds no lock here, so
        // the child needs none of what fork would set right; and the C
        // library signals a thread by the kernel's id of it, which is the
        // child's own.
        const pid_t forked =
            pid_t(::syscall(SYS_clone, CLONE_PARENT | SIGCHLD, 0, nullptr, nullptr, 0));
        if (forked == 0)
            return serveForked(application, fds, sandbox, server);
        const qint32 error = forked < 0 ? errno : 0;
        fds.clear();
        if (!channel.send(WorkerMessage().put(qint32(forked)).put(error).bytes(), {}, nullptr))
            return 0;
    }
}

} // namespace tamberlode
