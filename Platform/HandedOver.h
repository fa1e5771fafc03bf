#pragma once

#include <utility>

#if defined(__SANITIZE_THREAD__)
#define TAMBERLODE_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TAMBERLODE_THREAD_SANITIZER 1
#endif
#endif

#ifdef TAMBERLODE_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace tamberlode {

// A task for QtConcurrent::run whose hand-over to the pool thread
// ThreadSanitizer sees. QThreadPool passes a task to its thread under a lock
// inside a Qt not built with ThreadSanitizer, so what the task holds (made on
// the caller's thread) would look unordered with its reading on the pool
// thread. The task is moved into Qt's task object last, and moved out of it
// first thing on the pool thread: the move marks the hand-over on both sides.
// Without ThreadSanitizer it is the task alone.
template <typename Task> class HandedOver {
public:
    explicit HandedOver(Task task) : m_task(std::move(task)) {}
    HandedOver(HandedOver &&) noexcept = default;

    auto operator()() { return m_task(); }

private:
#ifdef TAMBERLODE_THREAD_SANITIZER
    // One address for every task of this type: taken before the task is
    // read, given once it is written.
    static inline char key;
    struct Take {
        Take() = default;
        Take(Take &&) noexcept { __tsan_acquire(&key); }
    };
    struct Give {
        Give() = default;
        Give(Give &&) noexcept { __tsan_release(&key); }
    };
    [[no_unique_address]] Take m_take;
    Task m_task;
    [[no_unique_address]] Give m_give;
#else
    Task m_task;
#endif
};

} // namespace tamberlode
