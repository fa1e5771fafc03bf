#pragma once

#include "AIKit/AIResult.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>

namespace tamberlode {

// Settles which of a request's contenders gives its one result: the model's
// answer or failure, the time limit, or the caller's cancellation. The first
// to arrive wins; every later one is ignored.
class Race {
public:
    // Offers a result; ignored when one is already in.
    void finish(AIResult<QString> result);
    // Blocks until a result is in; at `deadline` the limit's failure wins, and
    // when `stop` is requested a cancellation wins at once.
    AIResult<QString> wait(std::chrono::steady_clock::time_point deadline, std::stop_token stop,
                           const AIFailure &timeout);

    // The time `limit` from now; the clock's end when that lies beyond it, so
    // that a limit too long to measure never counts as already passed.
    static std::chrono::steady_clock::time_point deadlineAfter(std::chrono::nanoseconds limit);

private:
    std::mutex m_lock;
    std::condition_variable_any m_arrived;
    std::optional<AIResult<QString>> m_result;
};

} // namespace tamberlode
