/*
 * Holds one result under a lock; the first to fill it settles the race, be it finish or wait
 * itself once the deadline or a stop ends its sleep.
 */
#include "AIKit/Race.h"

#include "TamberlodeKit/text/CheckedMath.h"

namespace tamberlode {

void Race::finish(AIResult<QString> result) {
    {
        std::lock_guard lock(m_lock);
        if (m_result)
            return;
        m_result = std::move(result);
    }
    m_arrived.notify_all();
}

AIResult<QString> Race::wait(std::chrono::steady_clock::time_point deadline, std::stop_token stop,
                             const AIFailure &timeout) {
    std::unique_lock lock(m_lock);
    m_arrived.wait_until(lock, stop, deadline, [this] { return m_result.has_value(); });
    // The lock is held again here, so a later finish finds the slot taken. A result already in
    // wins even over a requested stop.
    if (!m_result) {
        if (stop.stop_requested())
            m_result = AIFailure{AIFailure::Kind::cancelled, QString()};
        else
            m_result = timeout;
    }
    return *m_result;
}

std::chrono::steady_clock::time_point Race::deadlineAfter(std::chrono::nanoseconds limit) {
    using Clock = std::chrono::steady_clock;
    const Clock::duration now = Clock::now().time_since_epoch();
    const std::optional<qint64> end =
        checkedAdd(now.count(), std::chrono::duration_cast<Clock::duration>(limit).count());
    // On overflow the time is clamped to the clock's end on the limit's side.
    if (!end)
        return limit < limit.zero() ? Clock::time_point::min() : Clock::time_point::max();
    return Clock::time_point(Clock::duration(*end));
}

} // namespace tamberlode
