#pragma once

#include "Platform/PdfChannel/WorkerChannel.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QtGlobal>

#include <algorithm>
#include <limits>

namespace tamberlode::WorkerProtocol {

// The build the application and its workers belong to: the version and a
// digest of the sources that shape their messages. A worker first says it is
// ready with this as the whole message, and the application refuses one of
// another build (an upgrade installed while it runs).
QByteArray buildIdentity();

// A worker whose sandbox cannot be built says so instead, as this followed by
// the reason, and ends: no PDF is read unconfined.
inline constexpr char noSandboxMark[] = "no sandbox: ";

// What a worker notes of its sandbox as it starts, alike for every worker,
// goes to its standard error after this mark; the application logs each
// such note once.
inline constexpr char startNoteMark[] = "tamberlode-pdf-worker: note: ";

// Each request is a message that starts with a RequestId, new for every
// request, and its kind; the worker answers each with one message that starts
// with the same RequestId and holds nothing after what its kind says below.
// Values cross in the layout both sides share (WorkerMessage); a deadline is
// a qint64 of wireDeadline. A request the worker cannot take whole (unknown kind, fields
// missing or left over, the wrong descriptors, a read or draw before an open)
// gets no answer: the worker ends.
using RequestId = quint64;

// What the application asks of a worker.
enum class Request : quint32 {
    // With one descriptor, the document's bytes in a sealed memfd: qint64 size,
    // the document's deadline, which its opening and every later call are held
    // to besides their own. Answer: PdfOpenStatus; quint32 count of distinct page
    // geometries, each PageBox media, PageBox crop, qint32 rotation; quint32
    // page count, and for each page in order the quint32 index of its
    // geometry among the distinct ones, or PdfPageGeometries::absent for a
    // page that cannot be had. A document that ran the worker out of memory,
    // or whose answer would be longer than openAnswerLimit, is answered
    // tooLarge with no geometries and no pages.
    open = 1,
    // qint32 page index, deadline. Answer: quint8 read; quint32 text length
    // in UTF-16 units, quint32 character count, the text, and the characters
    // as PdfCharacters::Entry; no text and no characters when read is 0.
    read = 2,
    // With one descriptor, a memfd to draw into: qint32 page index, double
    // scale, qint32 width, qint32 height, qint64 row size, deadline: the
    // unrotated page from its media box's corner into the memory as RGB32
    // rows. Answer: quint8 drawn.
    drawMediaBox = 3,
    // With one descriptor, a memfd to draw into: qint32 page index, double
    // dpi, qint64 the memory's size, deadline: the page as viewed, RGB32 rows
    // as tight as they go (width × 4 bytes). Answer: quint8 drawn, qint32
    // width, qint32 height of the page as drawn, whether or not it fitted in
    // the memory.
    draw = 4,
    // Forgets the document. Answer: nothing after the id. The application
    // ends a worker rather than have it serve another document, so it sends
    // none.
    close = 5,
};

// The longest answer to opening a document of `documentSize` bytes, after the
// request's id. A page takes 4 bytes of it and a geometry 68; in a real file
// each page is an object of its own and each geometry has boxes of its own,
// which take more. A file that claims more (a tiny one that names millions of
// pages) is too large to read, so that what the application builds from the
// answer stays within what the document could hold.
inline qsizetype openAnswerLimit(qint64 documentSize) {
    constexpr qint64 counts = 64 * 1024, perByte = 4;
    return qsizetype(std::min<qint64>(WorkerChannel::maxMessage,
                                      counts + perByte * std::max<qint64>(documentSize, 0)));
}

// Deadlines cross as QDeadlineTimer::deadlineNSecs(): both processes read the
// same monotonic clock.
inline qint64 wireDeadline(QDeadlineTimer deadline) {
    return deadline.deadlineNSecs();
}
inline QDeadlineTimer deadlineFrom(qint64 nsecs) {
    if (nsecs == std::numeric_limits<qint64>::max())
        return QDeadlineTimer(QDeadlineTimer::Forever);
    QDeadlineTimer deadline;
    deadline.setPreciseDeadline(nsecs / 1000000000, nsecs % 1000000000);
    return deadline;
}

// How a worker ends when its memory ran out where it could not answer: inside
// the PDF library, whose allocator aborts rather than fail.
inline constexpr int outOfMemoryExit = 3;

struct PageBox {
    double x, y, width, height;
};

} // namespace tamberlode::WorkerProtocol
