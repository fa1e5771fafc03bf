// The PDF worker: poppler reading and drawing a document for the application
// that started it, over the socket it was handed as descriptor 3.
#include "Platform/PdfChannel/WorkerChannel.h"
#include "Platform/PdfChannel/WorkerProtocol.h"
#include "Platform/PdfWorker/WorkerServer.h"
#include "Platform/Sandbox/WorkerAbort.h"
#include "Platform/Sandbox/WorkerSandbox.h"

#include <malloc.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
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

// Blocks of a page's size (its characters, its answer, a drawn page's bitmap
// of several megabytes) come from the heap and stay in it once freed, rather
// than each being mapped, faulted in and given back anew: a worker serves one
// document, and what its first pages grew the heap to then serves the rest.
// Setting the threshold turns off glibc's own, which rises to the largest
// block freed, so it must cover a preview's bitmap: at 4 MB every drawing
// mapped its bitmap afresh and took 2.4 times as long as one in process.
void keepHeapWarm() {
    const bool set = mallopt(M_MMAP_THRESHOLD, 32 << 20) == 1 &&
                     mallopt(M_TRIM_THRESHOLD, 32 << 20) == 1 && mallopt(M_TOP_PAD, 1 << 20) == 1;
#ifndef TAMBERLODE_ADDRESS_SANITIZER
    // A sanitizer's allocator refuses them, as it keeps its own heap.
    if (!set)
        std::fputs("tamberlode-pdf-worker: the allocator refused the heap's settings\n", stderr);
#endif
}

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
    using namespace tamberlode::WorkerProtocol;
    QStringList notes;
    if (const std::optional<QString> failed = tamberlode::enterWorkerSandbox(
            withoutLandlock ? FileConfinement::namespacesOnly : FileConfinement::landlockFirst,
            &notes)) {
        // The application tells the user, who would otherwise see every file
        // called damaged.
        std::fprintf(stderr, "tamberlode-pdf-worker: %s%s\n", noSandboxMark,
                     failed->toLocal8Bit().constData());
        tamberlode::WorkerChannel(3).send(noSandboxMark + failed->toUtf8(), {}, nullptr);
        return 2;
    }
    for (const QString &note : std::as_const(notes))
        std::fprintf(stderr, "%s%s\n", startNoteMark, note.toLocal8Bit().constData());
    // Set in the worker alone: in namespaces, the process left outside ends
    // with the signal that ended the worker, which must then end it.
    if (const std::optional<QString> failed = tamberlode::endAbortsByCause()) {
        std::fprintf(stderr, "tamberlode-pdf-worker: %s\n", failed->toLocal8Bit().constData());
        return 2;
    }
    keepHeapWarm();
    return tamberlode::WorkerServer(3).run();
}
