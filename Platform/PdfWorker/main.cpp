// The PDF worker: poppler reading and drawing a document for the application
// that started it, over the socket it was handed as descriptor 3; or, with
// --template, the process the application's workers are forked off.
#include "Platform/PdfWorker/TemplateServer.h"
#include "Platform/PdfWorker/WorkerServer.h"
#include "Platform/PdfWorker/WorkerStart.h"
#include "Platform/Sandbox/WorkerSandbox.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef TAMBERLODE_ADDRESS_SANITIZER
// An allocation the memory limit refuses fails, as in other builds, rather
// than ending the worker with a report (operator new still reports).
extern "C" const char *__asan_default_options() {
    return "allocator_may_return_null=1";
}
#endif

int main(int argc, char **argv) {
    // The application passes its process id alone, and --template for the
    // template. Tests may add --without-landlock, to try the namespaces that
    // confine the files where the kernel has no Landlock.
    const auto flag = [&](const char *name) {
        return argc == 3 && std::strcmp(argv[2], name) == 0;
    };
    const bool withoutLandlock = flag("--without-landlock"), asTemplate = flag("--template");
    if (argc != 2 && !withoutLandlock && !asTemplate) {
        std::fputs("tamberlode-pdf-worker is started by the application\n", stderr);
        return 2;
    }
    // The worker ends with the application, even inside a parse that never
    // returns; when the application ended before this was set, it ends now.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
        std::perror("tamberlode-pdf-worker: prctl(PR_SET_PDEATHSIG)");
        return 2;
    }
    const pid_t application = pid_t(std::strtol(argv[1], nullptr, 10));
    if (::getppid() != application)
        return 2;
    // Nothing but the socket and the standard streams stays open to be written
    // to once the sandbox holds.
    if (::close_range(4, ~0U, 0) != 0) {
        std::perror("tamberlode-pdf-worker: close_range");
        return 2;
    }
    if (asTemplate)
        return tamberlode::serveAsTemplate(application);
    using tamberlode::FileConfinement;
    QStringList notes;
    if (const std::optional<QString> failed = tamberlode::enterWorkerSandbox(
            withoutLandlock ? FileConfinement::namespacesOnly : FileConfinement::landlockFirst,
            &notes))
        return tamberlode::WorkerStart::refuse(*failed);
    tamberlode::WorkerStart::writeNotes(notes);
    tamberlode::WorkerStart::keepHeapWarm();
    tamberlode::WorkerServer server(3);
    server.warmUp();
    return tamberlode::WorkerStart::serve(server);
}
