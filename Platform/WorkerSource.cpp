/*
 * Opens a PDF in a worker process, reads its characters and has its pages drawn, by sending
 * requests to workers leased from a shared pool and checking what they answer. Each document has
 * its own number, and a worker is marked with that of the document it has open; worker() finds one
 * so marked or opens the document in another, and call() sends a request through it. Drawn pixels
 * do not travel in the answer: they land in memory whose descriptor went with the request. A
 * malformed answer gets its worker killed.
 */
#include "Platform/WorkerSource.h"

#include "Platform/PdfChannel/WorkerChannel.h"
#include "Platform/PdfChannel/WorkerProtocol.h"
#include "Platform/PixelMemory.h"
#include "Platform/WorkerReply.h"

#include <QLoggingCategory>

#include <atomic>
#include <cmath>

namespace tamberlode {

using namespace WorkerProtocol;
using namespace WorkerReply;

namespace {

Q_LOGGING_CATEGORY(workerLog, "tamberlode.worker", QtInfoMsg)

quint64 nextDocumentId() {
    // Counts from 1, so 0 is free to mark a worker with no document open. The counter is atomic so
    // that sources made on different threads get different numbers.
    static std::atomic<quint64> last = 0;
    return ++last;
}

// Memory of `size` bytes for a worker to draw a page into.
std::optional<PixelMemory::Buffer> pixelMemory(qsizetype size) {
    QString error;
    std::optional<PixelMemory::Buffer> pixels = PixelMemory::instance().take(size, &error);
    if (!pixels)
        qCWarning(workerLog).noquote() << "no memory for a drawn page:" << error;
    return pixels;
}

} // namespace

WorkerSource::WorkerSource(std::shared_ptr<const PdfBytes> bytes, QDeadlineTimer deadline)
    : m_id(nextDocumentId()), m_bytes(std::move(bytes)), m_deadline(deadline) {}

WorkerSource::~WorkerSource() {
    PdfWorkerPool::instance().closeDocument(m_id);
}

// The earliest of three limits counts: the call's, the document's and 30 seconds from now. With 5
// seconds left for the call and 60 for the document the result is 5 seconds; with neither limited
// it is 30. Callers take it once, so opening the document in a worker and the request after it
// share that time.
QDeadlineTimer WorkerSource::callDeadline(QDeadlineTimer deadline) const {
    return std::min({deadline, m_deadline, QDeadlineTimer(callLimitMs)});
}

PdfOpened WorkerSource::open(std::shared_ptr<const PdfBytes> bytes, QDeadlineTimer deadline) {
    PdfOpened result;
    // Declared before the lease below, so on an early return the lease is destroyed first and the
    // source, whose destructor closes the document in the pool, after it.
    std::unique_ptr<WorkerSource> source(new WorkerSource(std::move(bytes), deadline));
    WorkerMessage answer;
    bool outOfMemory = false;
    PdfWorkerPool::Lease worker = source->worker(
        PdfWorkerPool::Role::reading, source->callDeadline(deadline), &answer, &outOfMemory);
    if (!worker) {
        if (outOfMemory)
            result.status = PdfOpenStatus::tooLarge;
        return result;
    }
    PdfOpenStatus status;
    const std::optional<PdfOpenStatus> opened =
        answer.take(status) ? statusFrom(status) : std::nullopt;
    if (!opened || !takePages(answer, result.pages)) {
        qCWarning(workerLog) << "a PDF worker answered with a malformed message";
        worker->kill();
        result.pages.clear();
        return result;
    }
    result.status = *opened;
    if (result.status == PdfOpenStatus::notPdf)
        return result;
    // A worker that ran out of memory is not trusted with another file.
    if (result.status == PdfOpenStatus::tooLarge) {
        worker->kill();
        return result;
    }
    result.source = std::move(source);
    return result;
}

PdfWorkerPool::Lease WorkerSource::worker(PdfWorkerPool::Role role, QDeadlineTimer deadline,
                                          WorkerMessage *opened, bool *outOfMemory) {
    QString error;
    PdfWorkerPool::Lease worker = PdfWorkerPool::instance().take(role, m_id, &error);
    if (!worker) {
        qCWarning(workerLog).noquote() << "no PDF worker:" << error;
        return nullptr;
    }
    if (worker->document == m_id)
        return worker;
    WorkerMessage request, answer;
    // The worker holds every later call to the deadline it opens with, so it
    // gets the document's own; the call that happens to open it has its own,
    // which ends only the wait below. Given the call's, a drawing worker
    // would refuse every page once the first drawing's time had run out.
    request.put(Request::open).put(qint64(m_bytes->size())).put(wireDeadline(m_deadline));
    const int fds[] = {m_bytes->memory().fd()};
    // Cleared before the call, so a worker whose opening fails is not taken for one that still
    // holds its former document. The new number is set once the answer is in.
    worker->document = 0;
    if (!worker->call(request, fds, answer, deadline, &error,
                      WorkerProtocol::openAnswerLimit(m_bytes->size()))) {
        if (worker->ranOutOfMemory()) {
            qCInfo(workerLog) << "a PDF worker ran out of memory opening a document";
            if (outOfMemory)
                *outOfMemory = true;
        } else {
            qCInfo(workerLog).noquote() << "a PDF worker ended while opening a document:" << error;
        }
        return nullptr;
    }
    worker->document = m_id;
    // open() gets the answer unread, since it wants the status and the pages; for other callers
    // the status alone is checked below.
    if (opened) {
        *opened = std::move(answer);
        return worker;
    }
    // Opened again in another worker: it was opened once, so it opens now.
    PdfOpenStatus status;
    if (!answer.take(status) || status != PdfOpenStatus::opened) {
        worker->kill();
        return nullptr;
    }
    return worker;
}

bool WorkerSource::call(PdfWorkerPool::Role role, const WorkerMessage &request,
                        std::span<const int> fds, QDeadlineTimer deadline, qsizetype maxAnswer,
                        const std::function<std::optional<bool>(WorkerMessage &)> &take) {
    PdfWorkerPool::Lease worker = this->worker(role, deadline);
    if (!worker)
        return false;
    WorkerMessage answer;
    QString error;
    if (!worker->call(request, fds, answer, deadline, &error, maxAnswer)) {
        qCInfo(workerLog).noquote() << "a PDF worker ended in a call:" << error;
        return false;
    }
    // Three outcomes: no value for a malformed answer, false for a worker that answered but did
    // not do what was asked, true for success. The first kills the worker, the second leaves it
    // running.
    const std::optional<bool> done = take(answer);
    if (!done) {
        qCWarning(workerLog) << "a PDF worker answered with a malformed message";
        worker->kill();
        return false;
    }
    return *done;
}

bool WorkerSource::readCharacters(int index, PdfCharacters &out, QDeadlineTimer deadline) {
    deadline = callDeadline(deadline);
    WorkerMessage request;
    request.put(Request::read).put(qint32(index)).put(wireDeadline(deadline));
    const bool read = call(PdfWorkerPool::Role::reading, request, {}, deadline, readAnswerLimit,
                           [&](WorkerMessage &answer) -> std::optional<bool> {
                               quint8 wasRead;
                               // Characters that come with a flag saying nothing was read
                               // contradict it, and count as malformed.
                               if (!answer.take(wasRead) || !takeCharacters(answer, out) ||
                                   (!wasRead && !out.entries.empty()))
                                   return std::nullopt;
                               return wasRead != 0;
                           });
    if (!read) {
        // A failed read must not leave behind what takeCharacters put in `out` before the answer
        // was turned down.
        out.text.resize(0);
        out.entries.clear();
    }
    return read;
}

QImage WorkerSource::drawMediaBox(int index, QSize size, double scale, QDeadlineTimer deadline) {
    if (size.isEmpty())
        return {};
    deadline = callDeadline(deadline);
    // Four bytes a pixel, rows without padding: 100 by 50 pixels make rows of 400 bytes and a
    // buffer of 20000.
    const qsizetype rowSize = qsizetype(size.width()) * 4;
    std::optional<PixelMemory::Buffer> pixels = pixelMemory(rowSize * size.height());
    if (!pixels)
        return {};
    WorkerMessage request;
    request.put(Request::drawMediaBox)
        .put(qint32(index))
        .put(scale)
        .put(qint32(size.width()))
        .put(qint32(size.height()))
        .put(qint64(rowSize))
        .put(wireDeadline(deadline));
    const int fds[] = {pixels->memory.fd()};
    const bool drawn = call(PdfWorkerPool::Role::drawing, request, fds, deadline, drawAnswerLimit,
                            [&](WorkerMessage &answer) -> std::optional<bool> {
                                quint8 wasDrawn;
                                if (!answer.take(wasDrawn) || !answer.atEnd())
                                    return std::nullopt;
                                return wasDrawn != 0;
                            });
    return drawn ? PixelMemory::instance().image(std::move(*pixels), size, rowSize) : QImage();
}

QImage WorkerSource::draw(int index, const PdfPageGeometry &page, double dpi,
                          QDeadlineTimer deadline) {
    // Room for the crop box at `dpi` whichever way the page turns, and for
    // poppler's rounding.
    const double side =
        std::ceil(std::max(page.cropBox.width(), page.cropBox.height()) * dpi / 72) + 2;
    // Letter paper, 612 by 792 points, at 144 dpi gives 792 * 144 / 72 + 2 = 1586. A side that is
    // not finite is turned away before the cast to an integer, which would be undefined for it;
    // one above 16384 would need more than 1 GiB.
    if (!std::isfinite(side) || side < 1 || side > 16384)
        return {};
    deadline = callDeadline(deadline);
    const qsizetype size = qsizetype(side) * qsizetype(side) * 4;
    std::optional<PixelMemory::Buffer> pixels = pixelMemory(size);
    if (!pixels)
        return {};
    WorkerMessage request;
    request.put(Request::draw)
        .put(qint32(index))
        .put(dpi)
        .put(qint64(size))
        .put(wireDeadline(deadline));
    const int fds[] = {pixels->memory.fd()};
    // The worker settles the drawn size and reports it here; the buffer is a square meant to have
    // room for it, 1586 * 1586 * 4 = 10061584 bytes in the example above.
    qint32 width = 0, height = 0;
    const bool drawn =
        call(PdfWorkerPool::Role::drawing, request, fds, deadline, drawAnswerLimit,
             [&](WorkerMessage &answer) -> std::optional<bool> {
                 quint8 wasDrawn;
                 if (!answer.take(wasDrawn) || !answer.take(width) || !answer.take(height) ||
                     !answer.atEnd() ||
                     (wasDrawn && (width <= 0 || height <= 0 || qint64(width) * height * 4 > size)))
                     return std::nullopt;
                 return wasDrawn != 0;
             });
    // Rows are packed at the drawn width, not at the side of the square, so the image may end well
    // before the buffer does.
    return drawn ? PixelMemory::instance().image(std::move(*pixels), QSize(width, height),
                                                 qsizetype(width) * 4)
                 : QImage();
}

} // namespace tamberlode
