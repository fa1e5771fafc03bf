#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QtGlobal>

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
// with the same RequestId.
using RequestId = quint64;

// What the application asks of a worker.
enum class Request : quint32 {
    // With the document's bytes as a sealed memfd: qint64 size, qint64
    // deadline. Answer: OpenStatus; quint32 distinct page geometries, then
    // each as PageBox media, PageBox crop, qint32 rotation; quint32 pages,
    // then for each the quint32 index of its geometry among those, or
    // PdfPageGeometries::absent for a page that cannot be had.
    open = 1,
    // qint32 page index, qint64 deadline. Answer: quint8 read, then quint32
    // text length in UTF-16 units, quint32 characters, the text, and the
    // characters as PdfCharacters::Entry.
    read = 2,
    // With a writable memfd: qint32 page index, double scale, qint32 width,
    // qint32 height, qint64 row size, qint64 deadline: the unrotated page
    // from its media box's corner into the memory. Answer: quint8 drawn.
    drawMediaBox = 3,
    // With a writable memfd: qint32 page index, double dpi, qint64 the
    // memory's size, qint64 deadline: the page as viewed, rows as tight as
    // they go. Answer: quint8 drawn, qint32 width, qint32 height.
    draw = 4,
    // Forgets the document. Answer: empty. The application ends a worker
    // rather than have it serve another document, so it sends none.
    close = 5,
};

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

// tooLarge: the worker ran out of memory opening the document, or its pages
// would not fit in one answer.
enum class OpenStatus : quint32 { opened = 0, notPdf = 1, locked = 2, tooLarge = 3 };

// How a worker ends when its memory ran out where it could not answer: inside
// the PDF library, whose allocator aborts rather than fail.
inline constexpr int outOfMemoryExit = 3;

struct PageBox {
    double x, y, width, height;
};

} // namespace tamberlode::WorkerProtocol
