/*
 * Holds a deadline in nanoseconds and, once a check finds it reached, keeps refusing until the
 * next renew.
 */
#include "Platform/PdfEngine/ReadDeadline.h"

namespace tamberlode {

void ReadDeadline::renew(QDeadlineTimer deadline) {
    m_deadline.store(deadline.deadlineNSecs(), std::memory_order_relaxed);
    m_passed.store(false, std::memory_order_relaxed);
}

bool ReadDeadline::allows() {
    if (passed())
        return false;
    // Forever is the largest qint64, so the clock never reaches it.
    if (QDeadlineTimer::current().deadlineNSecs() < m_deadline.load(std::memory_order_relaxed))
        return true;
    m_passed.store(true, std::memory_order_relaxed);
    return false;
}

} // namespace tamberlode
