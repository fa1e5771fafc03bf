#include "Platform/PdfDocument.h"

#include "Platform/InProcessSource.h"
#include "Platform/PdfBytes.h"
#include "Platform/PdfDocumentData.h"
#include "Platform/WorkerSource.h"

#include <QDebug>

#include <limits>

namespace tamberlode {

PdfDocument::PdfDocument(std::shared_ptr<PdfDocumentData> data) : m_data(std::move(data)) {}

PdfDocument::~PdfDocument() = default;

std::unique_ptr<PdfDocument> PdfDocument::fromBytes(std::shared_ptr<const PdfBytes> bytes,
                                                    QDeadlineTimer deadline, Engine engine,
                                                    PdfEngineDocument::Status *failure) {
    if (!bytes || bytes->size() == 0 || bytes->size() > std::numeric_limits<int>::max())
        return nullptr;
    auto data = std::make_shared<PdfDocumentData>();
    data->bytes = std::move(bytes);
    data->deadline = deadline;
    PdfEngineDocument::Status status;
    if (engine == Engine::inProcess) {
        auto document = std::make_unique<PdfEngineDocument>(data->bytes->view(), deadline);
        status = document->status();
        data->pages = document->pages();
        data->source = std::make_unique<InProcessSource>(std::move(document));
    } else {
        WorkerSource::Opened opened = WorkerSource::open(data->bytes, deadline);
        status = opened.status;
        data->pages = std::move(opened.pages);
        data->source = std::move(opened.source);
    }
    if (status == PdfEngineDocument::Status::notPdf ||
        status == PdfEngineDocument::Status::tooLarge) {
        if (failure)
            *failure = status;
        return nullptr;
    }
    data->locked = status == PdfEngineDocument::Status::locked;
    return std::unique_ptr<PdfDocument>(new PdfDocument(std::move(data)));
}

std::unique_ptr<PdfDocument> PdfDocument::fromData(const QByteArray &data, QDeadlineTimer deadline,
                                                   Engine engine) {
    QString error;
    std::shared_ptr<const PdfBytes> bytes = PdfBytes::copy(data, &error);
    if (!bytes && !data.isEmpty())
        qWarning().noquote() << "cannot hold a document's bytes:" << error;
    return fromBytes(std::move(bytes), deadline, engine);
}

std::unique_ptr<PdfDocument> PdfDocument::open(const QString &path, QDeadlineTimer deadline,
                                               Engine engine) {
    return fromBytes(PdfBytes::read(path, maxFileSize), deadline, engine);
}

bool PdfDocument::isLocked() const {
    return m_data->locked;
}

int PdfDocument::pageCount() const {
    return isLocked() ? 0 : int(m_data->pages.size());
}

std::optional<PdfPage> PdfDocument::page(int pageIndex) const {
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
