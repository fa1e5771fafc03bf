/*
 * Turns a PDF's bytes into a document object whose pages are measured once, at opening, and served
 * from then on out of shared state. A path or a byte array is first made into shared bytes, and
 * every route ends in the one overload that runs the opener, by default the worker-backed one.
 * What the opener returns is moved into a data block that the document then hands to each page it
 * makes.
 */
#include "Platform/PdfDocument.h"

#include "Platform/PdfBytes.h"
#include "Platform/PdfDocumentData.h"
#include "Platform/WorkerSource.h"

#include <QDebug>

#include <limits>

namespace tamberlode {

PdfDocument::PdfDocument(std::shared_ptr<PdfDocumentData> data) : m_data(std::move(data)) {}

PdfDocument::~PdfDocument() = default;

std::unique_ptr<PdfDocument> PdfDocument::fromBytes(std::shared_ptr<const PdfBytes> bytes,
                                                    QDeadlineTimer deadline,
                                                    PdfOpenStatus *failure) {
    return fromBytes(std::move(bytes), deadline, &WorkerSource::open, failure);
}

std::unique_ptr<PdfDocument> PdfDocument::fromBytes(std::shared_ptr<const PdfBytes> bytes,
                                                    QDeadlineTimer deadline, Opener opener,
                                                    PdfOpenStatus *failure) {
    // A null pointer from a failed read or copy ends here, so callers pass theirs on unchecked.
    // maxFileSize (536870912) binds only open(); other bytes may reach 2147483647.
    if (!bytes || bytes->size() == 0 || bytes->size() > std::numeric_limits<int>::max())
        return nullptr;
    auto data = std::make_shared<PdfDocumentData>();
    data->bytes = std::move(bytes);
    data->deadline = deadline;
    // `bytes` was moved from above, so the opener must be given the stored pointer.
    PdfOpened opened = opener(data->bytes, deadline);
    if (opened.status == PdfOpenStatus::notPdf || opened.status == PdfOpenStatus::tooLarge) {
        if (failure)
            *failure = opened.status;
        return nullptr;
    }
    // A locked document is still returned, so that callers can tell it from one that failed to
    // open.
    data->locked = opened.status == PdfOpenStatus::locked;
    data->pages = std::move(opened.pages);
    data->source = std::move(opened.source);
    return std::unique_ptr<PdfDocument>(new PdfDocument(std::move(data)));
}

std::unique_ptr<PdfDocument> PdfDocument::fromData(const QByteArray &data,
                                                   QDeadlineTimer deadline) {
    return fromData(data, deadline, &WorkerSource::open);
}

std::unique_ptr<PdfDocument> PdfDocument::fromData(const QByteArray &data, QDeadlineTimer deadline,
                                                   Opener opener) {
    QString error;
    std::shared_ptr<const PdfBytes> bytes = PdfBytes::copy(data, &error);
    // Empty input is not logged, as no copy of it has failed.
    if (!bytes && !data.isEmpty())
        qWarning().noquote() << "cannot hold a document's bytes:" << error;
    return fromBytes(std::move(bytes), deadline, opener);
}

std::unique_ptr<PdfDocument> PdfDocument::open(const QString &path, QDeadlineTimer deadline) {
    return fromBytes(PdfBytes::read(path, maxFileSize), deadline);
}

bool PdfDocument::isLocked() const {
    return m_data->locked;
}

int PdfDocument::pageCount() const {
    return isLocked() ? 0 : int(m_data->pages.size());
}

std::optional<PdfPage> PdfDocument::page(int pageIndex) const {
    // The index is checked before at() is reached: with 3 pages, -1 and 3 both give nullopt, as
    // does any index when locked, since pageCount() is then 0.
    const std::optional<PdfPageGeometry> geometry = pageIndex < 0 || pageIndex >= pageCount()
                                                        ? std::nullopt
                                                        : m_data->pages.at(size_t(pageIndex));
    if (!geometry)
        return std::nullopt;
    return PdfPage(m_data, pageIndex, *geometry);
}

std::shared_ptr<const PdfBytes> PdfDocument::bytes() const {
    return m_data->bytes;
}

QDeadlineTimer PdfDocument::deadline() const {
    return m_data->deadline;
}

} // namespace tamberlode
