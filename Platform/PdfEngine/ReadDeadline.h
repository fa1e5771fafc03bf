#pragma once

#include <QDeadlineTimer>

#include <atomic>

namespace tamberlode {

// Until when poppler may read a document's bytes in the call into it that
// runs now (opening it, reading or drawing a page). poppler's object parser
// cannot be stopped from outside, and a damaged file can make it parse the
// same bytes again and again, doubling at every level: a stream whose length
// is an object whose entry points inside streams of that same length, each
// of which fetches it anew. Once the call's time is spent the file reads as
// ending there, which ends every such loop as the end of a cut-off file does.
// In the worker process the application would end such a call by killing
// it; this ends it first, so that the worker lives on, and it bounds the
// same reads where poppler runs in-process (fuzzing, benchmarks).
class ReadDeadline {
public:
    // Starts a call that ends at `deadline`.
    void renew(QDeadlineTimer deadline);
    // Whether the call since the last renew ran out of time, so that what
    // poppler made of the file in it is not to be trusted.
    bool passed() const { return m_passed.load(std::memory_order_relaxed); }
    // Whether reading may go on; false, for good, once the deadline is past.
    bool allows();

private:
    std::atomic<qint64> m_deadline = QDeadlineTimer(QDeadlineTimer::Forever).deadlineNSecs();
    std::atomic<bool> m_passed = false;
};

} // namespace tamberlode
