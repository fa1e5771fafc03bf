#include "TamberlodeKit/reading/ReadPool.h"

namespace tamberlode {

QThreadPool &readPool() {
    // A pool's destructor waits for its work; this one is never destroyed.
    static QThreadPool *const pool = new QThreadPool;
    return *pool;
}

bool waitForReads(int msecs) {
    return readPool().waitForDone(msecs);
}

} // namespace tamberlode
