/*
 * Serves one open document over a socket: run() announces the build, then takes a request, has
 * answer() pass it to the handler of its kind and sends the reply. Handlers return false only for
 * requests that break the protocol or whose document bytes cannot be mapped, and that ends the
 * worker; a page that cannot be read or drawn is still answered, with a flag. The document reads
 * straight from mapped memory, so the two are replaced together, while pixel mappings outlast
 * single requests.
 */
#include "Platform/PdfWorker/WorkerServer.h"

#include "Platform/PdfChannel/WorkerProtocol.h"
#include "Platform/PdfEngine/PdfEngineDocument.h"
#include "Platform/PdfWorker/WarmUpPdf.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tamberlode {

using namespace WorkerProtocol;

namespace {

PageBox boxOf(const QRectF &r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

// The answer to opening: the status and each page's geometry.
void putOpened(const PdfEngineDocument &document, WorkerMessage &reply) {
    reply.put(document.status());
    const PdfPageGeometries &pages = document.pages();
    reply.put(quint32(pages.distinct().size()));
    for (const PdfPageGeometry &geometry : pages.distinct())
        reply.put(boxOf(geometry.mediaBox))
            .put(boxOf(geometry.cropBox))
            .put(qint32(geometry.rotation));
    // One quint32 per page goes out as raw memory, so 100 pages of one size cost 400 bytes here
    // and a single geometry above.
    reply.put(quint32(pages.size()))
        .putBytes(pages.indices().data(), qsizetype(pages.size() * sizeof(quint32)));
}

} // namespace

WorkerServer::WorkerServer(int socket) : m_channel(socket) {}

// Defined here because destroying the unique_ptr needs PdfEngineDocument to be a complete type,
// which the header only declares.
WorkerServer::~WorkerServer() {
    close();
}

// Uses a document of its own and leaves m_document alone. Results are ignored and each step has a
// deadline of a second. At 18 dpi the second page, 612 by 792 points, comes to only about 153 by
// 198 pixels.
void WorkerServer::warmUp() {
    PdfEngineDocument document(warmUpPdf(), QDeadlineTimer(1000));
    // Into the buffer the document's pages are read into, which keeps its
    // size from page to page.
    document.readCharacters(0, m_characters, QDeadlineTimer(1000));
    document.draw(1, 18, 0, QDeadlineTimer(1000));
}

int WorkerServer::run() {
    if (!m_channel.send(buildIdentity(), {}, nullptr))
        return 1;
    for (;;) {
        QByteArray bytes;
        std::vector<UniqueFd> fds;
        if (!m_channel.receive(bytes, &fds, QDeadlineTimer(QDeadlineTimer::Forever), nullptr))
            return 0;
        WorkerMessage request(std::move(bytes)), reply;
        RequestId id;
        if (!request.take(id))
            return 1;
        // The id goes in before any handler runs; they append to it, and open() goes back to this
        // state when it must start its answer over.
        reply.put(id);
        if (!answer(request, fds, reply) || !m_channel.send(reply.bytes(), {}, nullptr))
            return 1;
    }
}

bool WorkerServer::answer(WorkerMessage &request, std::vector<UniqueFd> &fds,
                          WorkerMessage &reply) {
    Request kind;
    if (!request.take(kind))
        return false;
    switch (kind) {
    case Request::open:
        return open(request, fds, reply);
    case Request::read:
        return read(request, reply);
    case Request::drawMediaBox:
        return drawMediaBox(request, fds, reply);
    case Request::draw:
        return draw(request, fds, reply);
    case Request::close:
        close();
        return request.atEnd();
    }
    // Reached by a number that is no Request, since the kind is taken from the message as it
    // stands.
    return false;
}

bool WorkerServer::open(WorkerMessage &request, std::vector<UniqueFd> &fds, WorkerMessage &reply) {
    qint64 size, deadline;
    if (!request.take(size) || !request.take(deadline) || !request.atEnd() || fds.size() != 1)
        return false;
    // The old document must go before m_bytes is replaced, as it still points into that mapping.
    close();
    m_bytes = MappedMemory::map(fds.front().get(), size, false, nullptr);
    if (!m_bytes)
        return false;
    // A document whose pages do not fit in the worker's memory, or in one
    // answer, is too large to read, which the application says as such. The
    // answer keeps the request's id it began with.
    const QByteArray answered = reply.bytes();
    // Drops whatever was already put in the reply and answers with no geometries and no pages, in
    // the same layout as a success. It returns true because this is a proper answer and the worker
    // goes on.
    const auto tooLarge = [&] {
        close();
        reply = WorkerMessage(answered);
        reply.put(PdfOpenStatus::tooLarge).put(quint32(0)).put(quint32(0));
        return true;
    };
    try {
        // fromRawData copies nothing, so m_bytes has to stay mapped for as long as m_document
        // exists.
        m_document = std::make_unique<PdfEngineDocument>(
            QByteArray::fromRawData(reinterpret_cast<const char *>(m_bytes->data()), size),
            deadlineFrom(deadline));
        putOpened(*m_document, reply);
    } catch (const std::bad_alloc &) {
        return tooLarge();
    }
    // The id is not counted against the limit. tooLarge() runs only when the answer is over it,
    // and then replaces that answer.
    return reply.bytes().size() - answered.size() <= openAnswerLimit(size) || tooLarge();
}

bool WorkerServer::read(WorkerMessage &request, WorkerMessage &reply) {
    qint32 index;
    qint64 deadline;
    if (!request.take(index) || !request.take(deadline) || !request.atEnd() || !m_document)
        return false;
    const bool read = m_document->readCharacters(index, m_characters, deadlineFrom(deadline));
    // The layout is the same whether or not the page was read; the first byte tells which. Text is
    // counted in UTF-16 units, hence two bytes for each.
    reply.put(quint8(read))
        .put(quint32(m_characters.text.size()))
        .put(quint32(m_characters.entries.size()))
        .putBytes(m_characters.text.constData(), m_characters.text.size() * 2)
        .putBytes(m_characters.entries.data(),
                  qsizetype(m_characters.entries.size() * sizeof(PdfCharacters::Entry)));
    return true;
}

bool WorkerServer::drawMediaBox(WorkerMessage &request, std::vector<UniqueFd> &fds,
                                WorkerMessage &reply) {
    qint32 index, width, height;
    double scale;
    qint64 rowSize, deadline;
    // A row needs four bytes per pixel, so a width of 612 takes a rowSize of at least 2448; more
    // is allowed as padding.
    if (!request.take(index) || !request.take(scale) || !request.take(width) ||
        !request.take(height) || !request.take(rowSize) || !request.take(deadline) ||
        !request.atEnd() || fds.size() != 1 || !m_document || width <= 0 || height <= 0 ||
        rowSize < qint64(width) * 4)
        return false;
    MappedMemory *const pixels = this->pixels(fds.front().get(), rowSize * height);
    const bool drawn =
        pixels && m_document->drawMediaBox(index, QSize(width, height), scale, pixels->data(),
                                           rowSize, deadlineFrom(deadline));
    // Only once drawing is done, since this may unmap the very memory just drawn into.
    keepFewPixels();
    reply.put(quint8(drawn));
    return true;
}

bool WorkerServer::draw(WorkerMessage &request, std::vector<UniqueFd> &fds, WorkerMessage &reply) {
    qint32 index;
    double dpi;
    qint64 size, deadline;
    if (!request.take(index) || !request.take(dpi) || !request.take(size) ||
        !request.take(deadline) || !request.atEnd() || fds.size() != 1 || !m_document)
        return false;
    // The page's size in pixels is known only once it is drawn, so it goes into a bitmap first and
    // is copied if it fits. At 850 by 1100 pixels that takes 3400 * 1100 = 3740000 bytes.
    const PdfBitmap bitmap = m_document->draw(index, dpi, 0, deadlineFrom(deadline));
    const qint64 tight = qint64(bitmap.width()) * 4;
    MappedMemory *pixels = nullptr;
    const bool drawn = !bitmap.isNull() && tight * bitmap.height() <= size &&
                       (pixels = this->pixels(fds.front().get(), size));
    if (drawn)
        for (int y = 0; y < bitmap.height(); ++y)
            std::memcpy(pixels->data() + y * tight, bitmap.pixels() + y * bitmap.rowSize(),
                        size_t(tight));
    keepFewPixels();
    // Width and height are sent even when nothing was copied, so a bitmap too big for the memory
    // still reports its size.
    reply.put(quint8(drawn)).put(qint32(bitmap.width())).put(qint32(bitmap.height()));
    return true;
}

MappedMemory *WorkerServer::pixels(int fd, qsizetype size) {
    const auto kept = std::find_if(m_pixels.begin(), m_pixels.end(),
                                   [fd](const MappedMemory &mapping) { return mapping.isOf(fd); });
    if (kept != m_pixels.end()) {
        // Taken out and put back at the end, which marks it as last used. One that is too small is
        // unmapped here and mapped anew below. The pointer returned holds until the next call of
        // this or of keepFewPixels().
        MappedMemory mapping = std::move(*kept);
        m_pixels.erase(kept);
        if (mapping.size() >= size) {
            m_pixels.push_back(std::move(mapping));
            return &m_pixels.back();
        }
    }
    std::optional<MappedMemory> mapping = MappedMemory::map(fd, size, true, nullptr);
    if (!mapping)
        return nullptr;
    m_pixels.push_back(std::move(*mapping));
    return &m_pixels.back();
}

void WorkerServer::keepFewPixels() {
    qsizetype mapped = 0;
    for (const MappedMemory &mapping : m_pixels)
        mapped += mapping.size();
    // The size is subtracted before the step pops the mapping. With 30, 20 and 25 MiB mapped, 75
    // exceeds 64, the 30 goes and 45 stay; a single mapping above the limit goes too.
    for (; mapped > keptPixelBytes; m_pixels.pop_front())
        mapped -= m_pixels.front().size();
}

void WorkerServer::close() {
    // The document first, as it reads from the bytes unmapped next.
    m_document.reset();
    m_bytes.reset();
}

} // namespace tamberlode
