#pragma once

#include "Platform/PdfWorkerPool.h"

namespace tamberlode {

// What tests may do to the pool that the application must not.
class PdfWorkerPoolTestAccess {
public:
    static bool signalWorkerServing(PdfWorkerPool &pool, quint64 document, int signal) {
        return pool.signalWorkerServing(document, signal);
    }
    // How many workers the pool is starting in the background now.
    static int starting(PdfWorkerPool &pool) {
        const std::lock_guard lock(pool.m_mutex);
        return pool.starting(PdfWorkerPool::Role::reading) +
               pool.starting(PdfWorkerPool::Role::drawing);
    }
    // The process id of the template the pool forks its workers off; 0 while
    // it has none.
    static qint64 templateProcess(PdfWorkerPool &pool) {
        const std::lock_guard lock(pool.m_templateMutex);
        return pool.m_template ? pool.m_template->processId() : 0;
    }
    // Whether the pool is starting or ending no worker in the background, nor
    // about to, so that the descriptors it holds stay as they are.
    static bool settled(PdfWorkerPool &pool) {
        const std::lock_guard lock(pool.m_mutex);
        return !pool.refillDue() && pool.m_ending == 0 &&
               pool.starting(PdfWorkerPool::Role::reading) == 0 &&
               pool.starting(PdfWorkerPool::Role::drawing) == 0;
    }
};

} // namespace tamberlode
