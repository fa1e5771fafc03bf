// The PDF worker: poppler reading and drawing one document at a time for the
// application that started it, over the socket it was handed as descriptor 3.
#include "Platform/PdfWorker/WorkerSandbox.h"
#include "Platform/PdfWorker/WorkerServer.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv) {
    // The application passes its process id alone. Tests may add
    // --without-landlock, to try the namespaces that confine the files where
    // the kernel has no Landlock.
    const bool withoutLandlock = argc == 3 && std::strcmp(argv[2], "--without-landlock") == 0;
    if (argc != 2 && !withoutLandlock) {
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
    using tamberlode::FileConfinement;
    QString filesNote;
    if (const std::optional<QString> failed = tamberlode::enterWorkerSandbox(
            withoutLandlock ? FileConfinement::namespacesOnly : FileConfinement::landlockFirst,
            &filesNote)) {
        std::fprintf(stderr, "tamberlode-pdf-worker: no sandbox: %s\n",
                     failed->toLocal8Bit().constData());
        return 2;
    }
    if (!filesNote.isEmpty())
        std::fprintf(stderr, "tamberlode-pdf-worker: %s\n", filesNote.toLocal8Bit().constData());
    return tamberlode::WorkerServer(3).run();
}
