#include "Platform/PdfDocument.h"

#include "Platform/PdfDocumentData.h"

#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

#include <QFile>
#include <QLoggingCategory>

#include <limits>

namespace tamberlode {

namespace {
// poppler reports every recoverable flaw of a damaged file; a bad PDF is an
// expected input here, so its messages stay out of the way unless asked for
// (QT_LOGGING_RULES="tamberlode.poppler.debug=true"), as for a bug report.
Q_LOGGING_CATEGORY(popplerLog, "tamberlode.poppler", QtInfoMsg)

void routePopplerMessages() {
    static const bool routed = [] {
        Poppler::setDebugErrorFunction(
            [](const QString &message, const QVariant &) {
                qCDebug(popplerLog).noquote() << message;
            },
            QVariant());
        poppler::set_debug_error_function(
            [](const std::string &message, void *) {
                qCDebug(popplerLog).noquote() << QString::fromStdString(message);
            },
            nullptr);
        return true;
    }();
    Q_UNUSED(routed);
}
} // namespace

PdfDocument::PdfDocument(std::shared_ptr<PdfDocumentData> data) : m_data(std::move(data)) {}

PdfDocument::~PdfDocument() = default;

std::unique_ptr<PdfDocument> PdfDocument::fromData(const QByteArray &bytes) {
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<int>::max())
        return nullptr;
    routePopplerMessages();
    auto data = std::make_shared<PdfDocumentData>();
    data->bytes = bytes;
    data->document = Poppler::Document::loadFromData(data->bytes);
    if (!data->document)
        return nullptr;
    data->document->setRenderHint(Poppler::Document::Antialiasing);
    data->document->setRenderHint(Poppler::Document::TextAntialiasing);
    if (!data->document->isLocked()) {
        data->boxes.reset(poppler::document::load_from_raw_data(data->bytes.constData(),
                                                                int(data->bytes.size())));
        if (!data->boxes)
            return nullptr;
    }
    return std::unique_ptr<PdfDocument>(new PdfDocument(std::move(data)));
}

std::unique_ptr<PdfDocument> PdfDocument::open(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return fromData(file.readAll());
}

bool PdfDocument::isLocked() const {
    return m_data->document->isLocked();
}

int PdfDocument::pageCount() const {
    if (isLocked())
        return 0;
    return std::max(0, m_data->document->numPages());
}

std::optional<PdfPage> PdfDocument::page(int pageIndex) const {
    if (pageIndex < 0 || pageIndex >= pageCount())
        return std::nullopt;
    std::unique_ptr<poppler::page> boxes(m_data->boxes->create_page(pageIndex));
    std::shared_ptr<Poppler::Page> page = m_data->document->page(pageIndex);
    if (!boxes || !page)
        return std::nullopt;
    const auto rect = [&](poppler::page_box_enum box) {
        const poppler::rectf r = boxes->page_rect(box);
        return QRectF(r.x(), r.y(), r.width(), r.height());
    };
    return PdfPage(m_data, std::move(page), pageIndex, rect(poppler::media_box),
                   rect(poppler::crop_box));
}

QByteArray PdfDocument::data() const {
    return m_data->bytes;
}

} // namespace tamberlode
