#include "Platform/PdfDocument.h"

#include "Platform/DocumentStream.h"
#include "Platform/LocalFile.h"
#include "Platform/PdfDocumentData.h"

#include <GlobalParams.h>
#include <PDFDoc.h>

#include <QLoggingCategory>

#include <limits>

namespace tamberlode {

namespace {
// poppler reports every recoverable flaw of a damaged file; a bad PDF is an
// expected input here, so its messages stay out of the way unless asked for
// (QT_LOGGING_RULES="tamberlode.poppler.debug=true"), as for a bug report.
Q_LOGGING_CATEGORY(popplerLog, "tamberlode.poppler", QtInfoMsg)

void popplerMessage(ErrorCategory, Goffset position, const char *message) {
    if (position >= 0)
        qCDebug(popplerLog).noquote().nospace() << message << " (at byte " << position << ')';
    else
        qCDebug(popplerLog).noquote() << message;
}

// poppler's global settings, made once with our message route and never
// destroyed: reads still running in the background at exit may use them.
void initPoppler() {
    static const GlobalParamsIniter *const initer = new GlobalParamsIniter(popplerMessage);
    Q_UNUSED(initer);
}

// poppler opens a document whose encryption it cannot undo (a handler
// revision it does not know, AES without its crypt filter) as if it were not
// encrypted, and its pages then read as noise or nothing. Such a document is
// as closed to us as one that needs a password. Streams and strings under
// the Identity crypt filter are not encrypted at all.
bool encryptionNotUndone(PDFDoc &document) {
    if (document.isEncrypted())
        return false;
    const Object encrypt = document.getXRef()->getTrailerDict()->dictLookup("Encrypt");
    if (!encrypt.isDict())
        return false;
    return !encrypt.dictLookup("StmF").isName("Identity") ||
           !encrypt.dictLookup("StrF").isName("Identity");
}
} // namespace

PdfDocumentData::PdfDocumentData() = default;

PdfDocumentData::~PdfDocumentData() = default;

PdfDocument::PdfDocument(std::shared_ptr<PdfDocumentData> data) : m_data(std::move(data)) {}

PdfDocument::~PdfDocument() = default;

std::unique_ptr<PdfDocument> PdfDocument::fromData(const QByteArray &bytes,
                                                   QDeadlineTimer deadline) {
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<int>::max())
        return nullptr;
    initPoppler();
    auto data = std::make_shared<PdfDocumentData>();
    data->bytes = bytes;
    data->allowance = std::make_shared<ReadAllowance>(bytes.size(), deadline);
    data->allowance->renew();
    data->document = std::make_unique<PDFDoc>(
        new DocumentStream(data->bytes.constData(), data->bytes.size(), data->allowance));
    // A document that needs a password is one we recognise, but cannot read.
    data->locked = data->document->isOk() ? encryptionNotUndone(*data->document)
                                          : data->document->getErrorCode() == errEncrypted;
    // A file that spends opening's allowance sent the parser round in circles.
    if (data->allowance->spent() || (!data->document->isOk() && !data->locked))
        return nullptr;
    return std::unique_ptr<PdfDocument>(new PdfDocument(std::move(data)));
}

std::unique_ptr<PdfDocument> PdfDocument::open(const QString &path, QDeadlineTimer deadline) {
    const std::optional<QByteArray> bytes = LocalFile::read(path, maxFileSize);
    return bytes ? fromData(*bytes, deadline) : nullptr;
}

bool PdfDocument::isLocked() const {
    return m_data->locked;
}

int PdfDocument::pageCount() const {
    if (isLocked())
        return 0;
    m_data->allowance->renew();
    const int count = m_data->document->getNumPages();
    return m_data->allowance->spent() ? 0 : std::max(0, count);
}

std::optional<PdfPage> PdfDocument::page(int pageIndex) const {
    if (pageIndex < 0 || pageIndex >= pageCount())
        return std::nullopt;
    m_data->allowance->renew();
    const ::Page *page = m_data->document->getPage(pageIndex + 1);
    if (!page || m_data->allowance->spent())
        return std::nullopt;
    const auto rect = [](const PDFRectangle *r) {
        return QRectF(r->x1, r->y1, r->x2 - r->x1, r->y2 - r->y1);
    };
    return PdfPage(m_data, pageIndex, rect(page->getMediaBox()), rect(page->getCropBox()),
                   page->getRotate());
}

QByteArray PdfDocument::data() const {
    return m_data->bytes;
}

QDeadlineTimer PdfDocument::deadline() const {
    return m_data->allowance->documentDeadline();
}

} // namespace tamberlode
