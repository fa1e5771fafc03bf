#include "Platform/Sandbox/WorkerAbort.h"

#include "Platform/PdfChannel/WorkerProtocol.h"
#include "Platform/Sandbox/WorkerSandbox.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tamberlode {

namespace {

// Within this of its limit, a process whose allocation failed ran out of
// memory: what a page asks for at once is rarely more. A single request far
// beyond the limit (a terabyte a file names) fails with the data far below
// it, and heap corruption has nothing to do with the limit at all.
constexpr qint64 nearLimit = workerMemoryBudget / 4;

// The process's private writable memory in bytes (VmData), read with calls
// safe in a signal handler; -1 when it cannot be read.
qint64 dataMapped() {
    const int status = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (status < 0)
        return -1;
    char text[4096];
    ssize_t length = 0;
    for (ssize_t n; length < ssize_t(sizeof text) - 1 &&
                    (n = ::read(status, text + length, sizeof text - 1 - size_t(length))) > 0;)
        length += n;
    ::close(status);
    text[length] = '\0';
    const char *const field = std::strstr(text, "VmData:");
    return field ? std::strtoll(field + 7, nullptr, 10) * 1024 : -1;
}

bool atMemoryLimit() {
    if (!workerMemoryLimited)
        return errno == ENOMEM;
    rlimit limit{};
    if (::getrlimit(RLIMIT_DATA, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return false;
    const qint64 mapped = dataMapped();
    return mapped >= 0 && mapped + nearLimit >= qint64(limit.rlim_cur);
}

extern "C" void endByCause(int) {
    const int saved = errno;
    if (atMemoryLimit())
        ::_exit(WorkerProtocol::outOfMemoryExit);
    // Process 1 of a namespace ignores the SIGABRT the C library raises once
    // this returns; it would end by the trap after it, looking like a crash
    // of another kind.
    if (::getpid() == 1)
        ::_exit(128 + SIGABRT);
    errno = saved;
}

} // namespace

std::optional<QString> endAbortsByCause() {
    struct sigaction onAbort = {};
    onAbort.sa_handler = endByCause;
    sigemptyset(&onAbort.sa_mask);
    if (::sigaction(SIGABRT, &onAbort, nullptr) != 0)
        return QStringLiteral("sigaction(SIGABRT): %1").arg(qt_error_string(errno));
    return std::nullopt;
}

} // namespace tamberlode
