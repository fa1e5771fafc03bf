#pragma once

#include <QDeadlineTimer>
#include <QtGlobal>

#include <atomic>

namespace tamberlode {

// How much of a document's bytes poppler may still read in the call into it
// that runs now (opening it, having a page, reading or drawing one): until a
// deadline, and so many bytes of object syntax parsed. poppler's object
// parser cannot be stopped from outside, and a damaged file can make it parse
// the same bytes again and again without end: a stream whose length is an
// object whose entry points inside streams of that same length, each of which
// fetches it anew. Once the allowance is spent the file reads as ending
// there, which ends every such loop as the end of a cut-off file does.
class ReadAllowance {
public:
    // No call reads after `deadline`, whatever its own.
    ReadAllowance(qint64 fileSize, QDeadlineTimer deadline);

    // Starts a call, with the whole allowance again, that ends at `deadline`.
    void renew(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // Whether the call since the last renew ran out of time or of bytes, so
    // that what poppler made of the file in it is not to be trusted.
    bool spent() const { return m_spent.load(std::memory_order_relaxed); }
    // The deadline of every call, given when the document was opened.
    QDeadlineTimer documentDeadline() const { return m_documentDeadline; }

    // Up to `want` bytes more for a stream to read, counted against the
    // allowance when they are object syntax; 0 once the call's time or bytes
    // are spent.
    qint64 take(qint64 want, bool syntax);
    // Bytes of syntax taken and not read, for the streams that read next.
    void giveBack(qint64 bytes);

private:
    const qint64 m_perCall;
    const QDeadlineTimer m_documentDeadline;
    std::atomic<qint64> m_left;
    std::atomic<qint64> m_deadline; // the call's, as QDeadlineTimer::deadlineNSecs()
    std::atomic<bool> m_spent = false;
};

} // namespace tamberlode
