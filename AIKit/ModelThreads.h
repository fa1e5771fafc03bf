#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace tamberlode {

// The threads that carry model calls. Every call gets a thread of its own, so
// a model that ignores cancellation ties up nothing but itself, and no call
// waits behind other work for a free thread. Finished threads are joined when
// the next one starts; the rest are asked to stop and joined when the program
// ends, so none outlives it.
class ModelThreads {
public:
    static ModelThreads &shared();
    ~ModelThreads();

    // Runs `work` on a new thread; the source stops it.
    std::stop_source start(std::function<void(std::stop_token)> work);

private:
    ModelThreads() = default;

    struct Entry {
        std::shared_ptr<std::atomic_bool> finished;
        std::jthread thread;
    };

    std::mutex m_lock;
    std::list<Entry> m_threads;
};

} // namespace tamberlode
