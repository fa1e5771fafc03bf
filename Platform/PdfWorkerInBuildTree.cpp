// Linked into the tests and benchmarks: they start the worker that the build
// made, wherever their own executable lies.
#include "Platform/PdfWorkerPool.h"

namespace {
const bool workerSet = [] {
    tamberlode::PdfWorkerPool::instance().setProgram(QStringLiteral(TAMBERLODE_PDF_WORKER),
                                                     tamberlode::PdfWorkerPool::Launch::forked);
    return true;
}();
} // namespace
