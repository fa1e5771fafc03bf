#include "AIKit/ModelThreads.h"

#include <utility>

namespace tamberlode {

ModelThreads &ModelThreads::shared() {
    static ModelThreads threads;
    return threads;
}

ModelThreads::~ModelThreads() {
    std::list<Entry> remaining;
    {
        std::lock_guard lock(m_lock);
        remaining.swap(m_threads);
    }
    for (Entry &entry : remaining)
        entry.thread.request_stop();
    // Each jthread joins as the list goes.
}

std::stop_source ModelThreads::start(std::function<void(std::stop_token)> work) {
    auto finished = std::make_shared<std::atomic_bool>(false);
    std::lock_guard lock(m_lock);
    m_threads.remove_if([](const Entry &entry) { return entry.finished->load(); });
    Entry &entry = m_threads.emplace_back(Entry{
        finished, std::jthread([work = std::move(work), finished](std::stop_token stop) mutable {
            // What the work holds (a model, maybe its last owner) is let
            // go first, so that joining a finished thread never waits.
            std::exchange(work, nullptr)(stop);
            finished->store(true);
        })});
    return entry.thread.get_stop_source();
}

} // namespace tamberlode
