#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// AddressSanitizer (and the LeakSanitizer within it) and ThreadSanitizer
// change what the sandbox can limit and must allow; GCC and clang say so
// differently.
#if defined(__SANITIZE_ADDRESS__)
#define TAMBERLODE_ADDRESS_SANITIZER 1
#elif defined(__SANITIZE_THREAD__)
#define TAMBERLODE_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAMBERLODE_ADDRESS_SANITIZER 1
#elif __has_feature(thread_sanitizer)
#define TAMBERLODE_THREAD_SANITIZER 1
#endif
#endif

namespace tamberlode {

// The memory a PDF worker may take on top of what it holds when it enters the
// sandbox, counted as private writable mappings (RLIMIT_DATA): the heap, not
// the libraries, fonts or shared pixel buffers it maps. With AddressSanitizer
// twice as much, for the redzones around every block and the quarantine of
// freed ones.
#ifdef TAMBERLODE_ADDRESS_SANITIZER
inline constexpr qint64 workerMemoryBudget = qint64(2) << 30;
#else
inline constexpr qint64 workerMemoryBudget = qint64(1) << 30;
#endif

// ThreadSanitizer maps shadow memory beside every block the heap grows by and
// ends the process when the limit refuses that mapping, where a refused block
// lets a read fail on its own: its build runs workers without the limit.
#ifdef TAMBERLODE_THREAD_SANITIZER
inline constexpr bool workerMemoryLimited = false;
#else
inline constexpr bool workerMemoryLimited = true;
#endif

// How a worker's view of the file system is confined: by Landlock where the
// kernel has it, otherwise by namespaces of its own; or by namespaces alone,
// as tests ask, which shut out no less.
enum class FileConfinement { landlockFirst, namespacesOnly };

// Confines the calling process, a PDF worker, for the rest of its life: no
// core dumps, the memory budget above, not dumpable, no new privileges; a
// file system that holds only what reading and drawing need, read only, with
// no TCP and no signal to a process outside the sandbox (Landlock, or user,
// mount, PID and network namespaces); and a seccomp filter that leaves
// reading files and using the descriptors it already holds (or receives),
// and ends the worker at any other call (the network, new processes or
// threads, changing files, giving a descriptor an owner or a signal) but
// for a few that libraries try and survive. Call it once, after start-up,
// single threaded, with every descriptor the worker must not write to
// already closed. None on success, otherwise what failed with the system's
// reason; a worker that gets a reason must not go on.
//
// In namespaces the caller returns as process 1 of a PID namespace of its
// own, forked off the process that called, which stays outside holding
// nothing, waits for it and ends as it ends; killing that one kills both.
// `notes` gets a line for what confines the files unless Landlock does, or
// why nothing does, and one for each file or folder the worker would read
// (a font folder of another user's, say) that it cannot reach and so goes
// without; the rest still holds.
std::optional<QString> enterWorkerSandbox(FileConfinement confinement, QStringList *notes);

// The same sandbox in two steps, for workers forked off a template process
// that never sees a document. The template takes what its workers share: no
// core dumps, not dumpable, no new privileges, and a Landlock layer under
// which it may read any file but write none and use no TCP. It finds which
// files its workers may read, into `forWorkers`. Where the kernel has no
// Landlock it does nothing and says why: workers are then each started
// anew, confined by namespaces.
struct TemplateSandbox {
    int landlock = 0;                 // the kernel's Landlock ABI
    std::vector<QByteArray> readable; // what each worker may read
};
std::optional<QString> enterTemplateSandbox(TemplateSandbox *forWorkers);
// Each forked worker then takes the rest, as enterWorkerSandbox does: its
// memory budget, counted from what it holds now, a Landlock layer of its own
// for the files it may read (its own folder in /proc among them), and the
// system call filter. `notes` as above.
std::optional<QString> enterForkedWorkerSandbox(const TemplateSandbox &fromTemplate,
                                                QStringList *notes);

} // namespace tamberlode
