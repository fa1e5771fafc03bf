#include "Platform/PdfWorker/WorkerStart.h"

#include "Platform/PdfChannel/WorkerChannel.h"
#include "Platform/PdfChannel/WorkerProtocol.h"
#include "Platform/PdfWorker/WorkerServer.h"
#include "Platform/Sandbox/WorkerAbort.h"
#include "Platform/Sandbox/WorkerSandbox.h"

#include <malloc.h>

#include <cstdio>

namespace tamberlode::WorkerStart {

// Blocks of a page's size (its characters, its answer, a drawn page's bitmap
// of several megabytes) come from the heap and stay in it once freed, rather
// than each being mapped, faulted in and given back anew: a worker serves one
// document, and what its first pages grew the heap to then serves the rest.
// Setting the threshold turns off glibc's own, which rises to the largest
// block freed, so it must cover a preview's bitmap: at 4 MB every drawing
// mapped its bitmap afresh and took 2.4 times as long as one in process.
void keepHeapWarm() {
    [[maybe_unused]] const bool set = mallopt(M_MMAP_THRESHOLD, 32 << 20) == 1 &&
                                      mallopt(M_TRIM_THRESHOLD, 32 << 20) == 1 &&
                                      mallopt(M_TOP_PAD, 1 << 20) == 1;
#ifndef TAMBERLODE_ADDRESS_SANITIZER
    // A sanitizer's allocator refuses them, as it keeps its own heap.
    if (!set)
        std::fputs("tamberlode-pdf-worker: the allocator refused the heap's settings\n", stderr);
#endif
}

void writeNotes(const QStringList &notes) {
    for (const QString &note : notes)
        std::fprintf(stderr, "%s%s\n", WorkerProtocol::startNoteMark,
                     note.toLocal8Bit().constData());
}

int refuse(const QString &reason) {
    using WorkerProtocol::noSandboxMark;
    // The application tells the user, who would otherwise see every file
    // called damaged.
    std::fprintf(stderr, "tamberlode-pdf-worker: %s%s\n", noSandboxMark,
                 reason.toLocal8Bit().constData());
    WorkerChannel(3).send(noSandboxMark + reason.toUtf8(), {}, nullptr);
    return 2;
}

int serve(WorkerServer &server) {
    // Set in the worker alone: in namespaces, the process left outside ends
    // with the signal that ended the worker, which must then end it.
    if (const std::optional<QString> failed = endAbortsByCause()) {
        std::fprintf(stderr, "tamberlode-pdf-worker: %s\n", failed->toLocal8Bit().constData());
        return 2;
    }
    return server.run();
}

} // namespace tamberlode::WorkerStart
