#include "TamberlodeKit/reading/ReadPool.h"

#include <QDeadlineTimer>

namespace tamberlode {

namespace {

// An extraction that overran its page's time is left to finish alone while the
// read goes on, so there can be more extractions than cores; the cap only
// guards against a runaway.
constexpr int extractionThreadCap = 256;

} // namespace

QThreadPool &readPool() {
    // A pool's destructor waits for its work; this one is never destroyed.
    static QThreadPool *const pool = new QThreadPool;
    return *pool;
}

QThreadPool &extractionPool() {
    static QThreadPool *const pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(extractionThreadCap);
        return p;
    }();
    return *pool;
}

bool waitForReads(int msecs) {
    const QDeadlineTimer deadline(msecs);
    // Reads start extractions, so the reads are waited for first.
    return readPool().waitForDone(int(deadline.remainingTime())) &&
           extractionPool().waitForDone(int(deadline.remainingTime()));
}

} // namespace tamberlode
