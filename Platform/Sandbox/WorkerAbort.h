#pragma once

#include <QString>

#include <optional>

namespace tamberlode {

// Makes an abort end the worker by its cause: with
// WorkerProtocol::outOfMemoryExit when its data is at its memory limit (the
// PDF library's allocator aborts when an allocation fails there), otherwise
// as SIGABRT, also as process 1 of a PID namespace, which ignores a signal
// it sends itself: it exits 128 + SIGABRT, which Namespaces::relay passes
// on as the signal. Call once the sandbox holds. None on success, otherwise
// what failed with the system's reason.
std::optional<QString> endAbortsByCause();

} // namespace tamberlode
