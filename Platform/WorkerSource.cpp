#include "Platform/WorkerSource.h"

#include "Platform/PdfWorker/WorkerChannel.h"
#include "Platform/PdfWorker/WorkerProtocol.h"
#include "Platform/PixelMemory.h"

#include <QLoggingCategory>

#include <atomic>
#include <cmath>

namespace tamberlode {

using namespace WorkerProtocol;

namespace {

Q_LOGGING_CATEGORY(workerLog, "tamberlode.worker", QtInfoMsg)

quint64 nextDocumentId() {
    static std::atomic<quint64> last = 0;
    return ++last;
}

std::optional<QRectF> rectFrom(const PageBox &box) {
    if (!std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(box.width) ||
        !std::isfinite(box.height))
        return std::nullopt;
    return QRectF(box.x, box.y, box.width, box.height);
}

// The pages of an answer to opening a document; false when it is malformed.
bool takePages(WorkerMessage &answer, std::vector<std::optional<PdfPageGeometry>> &pages) {
    quint32 count;
    if (!answer.take(count))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        quint8 had;
        PageBox media, crop;
        qint32 rotation;
        if (!answer.take(had) || !answer.take(media) || !answer.take(crop) ||
            !answer.take(rotation))
            return false;
        const std::optional<QRectF> mediaBox = rectFrom(media), cropBox = rectFrom(crop);
        if (!mediaBox || !cropBox)
            return false;
        pages.push_back(had ? std::optional(PdfPageGeometry{*mediaBox, *cropBox, rotation})
                            : std::nullopt);
    }
    return answer.atEnd();
}

// The characters of an answer to reading a page into `out`; false when it is
// malformed: every character's text must lie within the page's text.
bool takeCharacters(WorkerMessage &answer, PdfCharacters &out) {
    quint32 textLength, count;
    if (!answer.take(textLength) || !answer.take(count) ||
        count > quint32(PdfPageLimits::characters) ||
        qint64(textLength) * 2 > WorkerChannel::maxMessage)
        return false;
    out.text.resize(qsizetype(textLength));
    out.entries.resize(count);
    if (!answer.takeBytes(out.text.data(), qsizetype(textLength) * 2) ||
        !answer.takeBytes(out.entries.data(), qsizetype(count * sizeof(PdfCharacters::Entry))) ||
        !answer.atEnd())
        return false;
    return std::all_of(out.entries.begin(), out.entries.end(), [&](const auto &entry) {
        return entry.from >= 0 && entry.length >= 0 &&
               qint64(entry.from) + entry.length <= qint64(textLength) && entry.word >= -1;
    });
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

QDeadlineTimer WorkerSource::callDeadline(QDeadlineTimer deadline) const {
    return std::min({deadline, m_deadline, QDeadlineTimer(callLimitMs)});
}

WorkerSource::Opened WorkerSource::open(std::shared_ptr<const PdfBytes> bytes,
                                        QDeadlineTimer deadline) {
    Opened result;
    std::unique_ptr<WorkerSource> source(new WorkerSource(std::move(bytes), deadline));
    WorkerMessage answer;
    PdfWorkerPool::Lease worker =
        source->worker(PdfWorkerPool::Role::reading, source->callDeadline(deadline), &answer);
    if (!worker)
        return result;
    OpenStatus status;
    if (!answer.take(status) || !takePages(answer, result.pages)) {
        worker->kill();
        result.pages.clear();
        return result;
    }
    switch (status) {
    case OpenStatus::opened:
        result.status = PdfEngineDocument::Status::opened;
        break;
    case OpenStatus::locked:
        result.status = PdfEngineDocument::Status::locked;
        break;
    default:
        return result;
    }
    result.source = std::move(source);
    return result;
}

PdfWorkerPool::Lease WorkerSource::worker(PdfWorkerPool::Role role, QDeadlineTimer deadline,
                                          WorkerMessage *opened) {
    QString error;
    PdfWorkerPool::Lease worker = PdfWorkerPool::instance().take(role, m_id, &error);
    if (!worker) {
        qCWarning(workerLog).noquote() << "no PDF worker:" << error;
        return nullptr;
    }
    if (worker->document == m_id)
        return worker;
    WorkerMessage request, answer;
    request.put(Request::open).put(qint64(m_bytes->size())).put(wireDeadline(deadline));
    const int fds[] = {m_bytes->memory().fd()};
    worker->document = 0;
    if (!worker->call(request, fds, answer, deadline, &error)) {
        qCInfo(workerLog).noquote() << "a PDF worker ended while opening a document:" << error;
        return nullptr;
    }
    worker->document = m_id;
    if (opened) {
        *opened = std::move(answer);
        return worker;
    }
    // Opened again in another worker: it was opened once, so it opens now.
    OpenStatus status;
    if (!answer.take(status) || status != OpenStatus::opened) {
        worker->kill();
        return nullptr;
    }
    return worker;
}

bool WorkerSource::call(PdfWorkerPool::Role role, const WorkerMessage &request,
                        std::span<const int> fds, QDeadlineTimer deadline,
                        const std::function<std::optional<bool>(WorkerMessage &)> &take) {
    PdfWorkerPool::Lease worker = this->worker(role, deadline);
    if (!worker)
        return false;
    WorkerMessage answer;
    QString error;
    if (!worker->call(request, fds, answer, deadline, &error)) {
        qCInfo(workerLog).noquote() << "a PDF worker ended in a call:" << error;
        return false;
    }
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
    const bool read = call(PdfWorkerPool::Role::reading, request, {}, deadline,
                           [&](WorkerMessage &answer) -> std::optional<bool> {
                               quint8 wasRead;
                               if (!answer.take(wasRead) || !takeCharacters(answer, out) ||
                                   (!wasRead && !out.entries.empty()))
                                   return std::nullopt;
                               return wasRead != 0;
                           });
    if (!read) {
        out.text.resize(0);
        out.entries.clear();
    }
    return read;
}

QImage WorkerSource::drawMediaBox(int index, QSize size, double scale, QDeadlineTimer deadline) {
    if (size.isEmpty())
        return {};
    deadline = callDeadline(deadline);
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
    const bool drawn = call(PdfWorkerPool::Role::drawing, request, fds, deadline,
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
    qint32 width = 0, height = 0;
    const bool drawn =
        call(PdfWorkerPool::Role::drawing, request, fds, deadline,
             [&](WorkerMessage &answer) -> std::optional<bool> {
                 quint8 wasDrawn;
                 if (!answer.take(wasDrawn) || !answer.take(width) || !answer.take(height) ||
                     !answer.atEnd() ||
                     (wasDrawn && (width <= 0 || height <= 0 || qint64(width) * height * 4 > size)))
                     return std::nullopt;
                 return wasDrawn != 0;
             });
    return drawn ? PixelMemory::instance().image(std::move(*pixels), QSize(width, height),
                                                 qsizetype(width) * 4)
                 : QImage();
}

} // namespace tamberlode
