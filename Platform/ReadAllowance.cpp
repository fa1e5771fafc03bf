#include "Platform/ReadAllowance.h"

#include <algorithm>
#include <limits>

namespace tamberlode {

namespace {
// A call parses a few kB of syntax (a page's objects), and a damaged file's
// table is rebuilt by reading the file once. Past 1 MB and 8 times the file
// the parser is going round in circles; poppler parses such damage slowly,
// with a message for each bad token, and that much takes a small file a
// tenth of a second.
qint64 perCall(qint64 fileSize) {
    constexpr qint64 floor = qint64(1) << 20;
    constexpr qint64 times = 8;
    return fileSize > (std::numeric_limits<qint64>::max() - floor) / times
               ? std::numeric_limits<qint64>::max()
               : times * fileSize + floor;
}
} // namespace

ReadAllowance::ReadAllowance(qint64 fileSize, QDeadlineTimer deadline)
    : m_perCall(perCall(fileSize)), m_documentDeadline(deadline), m_left(m_perCall),
      m_deadline(deadline.deadlineNSecs()) {}

void ReadAllowance::renew(QDeadlineTimer deadline) {
    m_left.store(m_perCall, std::memory_order_relaxed);
    m_deadline.store(std::min(deadline, m_documentDeadline).deadlineNSecs(),
                     std::memory_order_relaxed);
    m_spent.store(false, std::memory_order_relaxed);
}

qint64 ReadAllowance::take(qint64 want, bool syntax) {
    if (spent())
        return 0;
    if (QDeadlineTimer::current().deadlineNSecs() >= m_deadline.load(std::memory_order_relaxed) ||
        (syntax && m_left.fetch_sub(want, std::memory_order_relaxed) < want)) {
        m_spent.store(true, std::memory_order_relaxed);
        return 0;
    }
    return want;
}

void ReadAllowance::giveBack(qint64 bytes) {
    m_left.fetch_add(bytes, std::memory_order_relaxed);
}

} // namespace tamberlode
