// The PDF worker: poppler reading and drawing one document at a time for the
// application that started it, over the socket it was handed as descriptor 3.
#include "Platform/PdfWorker/WorkerSandbox.h"
#include "Platform/PdfWorker/WorkerServer.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fputs("tamberlode-pdf-worker is started by the application\n", stderr);
        return 2;
    }
    // The worker ends with the application, even inside a parse that never
    // returns; when the application ended before this was set, it ends now.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
        std::perror("tamberlode-pdf-worker: prctl(PR_SET_PDEATHSIG)");
        return 2;
    }
    if (::getppid() != std::strtol(argv[1], nullptr, 10))
        return 2;
    // Nothing but the socket and the standard streams stays open to be written
    // to once the sandbox holds.
    if (::close_range(4, ~0U, 0) != 0) {
        std::perror("tamberlode-pdf-worker: close_range");
        return 2;
    }
    QString unconfinedFiles;
    if (const std::optional<QString> failed = tamberlode::enterWorkerSandbox(&unconfinedFiles)) {
        std::fprintf(stderr, "tamberlode-pdf-worker: no sandbox: %s\n",
                     failed->toLocal8Bit().constData());
        return 2;
    }
    if (!unconfinedFiles.isEmpty())
        std::fprintf(stderr,
                     "tamberlode-pdf-worker: %s; it reads files as the user, with system calls "
                     "filtered\n",
                     unconfinedFiles.toLocal8Bit().constData());
    return tamberlode::WorkerServer(3).run();
}
