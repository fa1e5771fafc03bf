#pragma once

#include "Platform/PdfWorkerPool.h"

namespace tamberlode {

// What tests may do to the pool that the application must not.
class PdfWorkerPoolTestAccess {
public:
    static bool signalWorkerServing(PdfWorkerPool &pool, quint64 document, int signal) {
        return pool.signalWorkerServing(document, signal);
    }
};

} // namespace tamberlode
