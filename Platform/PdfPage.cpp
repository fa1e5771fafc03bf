#include "Platform/PdfPage.h"

#include "Platform/CharacterDevice.h"
#include "Platform/PdfDocumentData.h"

#include <poppler/qt6/poppler-qt6.h>

#include <PDFDoc.h>
#include <Page.h>
#include <Stream.h>
#include <XRef.h>

#include <QPainter>

#include <atomic>
#include <set>
#include <vector>

namespace tamberlode {

namespace {

// Quarter turns clockwise of a page's /Rotate; a turn that is not a multiple
// of 90 degrees is shown unturned.
int quarterTurns(int rotation) {
    return rotation % 90 == 0 ? (rotation / 90) % 4 : 0;
}

// poppler adds the page's own rotation to the one asked for; asking for the
// opposite turn gives the unrotated page.
int unrotatedTurns(int rotation) {
    return (4 - quarterTurns(rotation)) % 4;
}

// Whether the page's content streams and the forms its resources hold come to
// at most `limit` bytes when decompressed. poppler reads an operator whole
// before anything of ours runs, and a small file can inflate one to gigabytes.
// Objects are fetched with `xref`, a copy, as the page is read.
bool contentFits(PDFDoc &document, int pageNumber, XRef *xref, qint64 limit) {
    qint64 left = limit;
    const auto fits = [&](const Object &stream) {
        if (!stream.isStream())
            return true;
        Stream *s = stream.getStream();
        s->reset();
        unsigned char buffer[4096];
        for (int n; left >= 0 && (n = s->doGetChars(sizeof buffer, buffer)) > 0;)
            left -= n;
        s->close();
        return left >= 0;
    };
    const Ref *pageRef = document.getCatalog()->getPageRef(pageNumber);
    ::Page *page = document.getPage(pageNumber);
    if (!pageRef || !page)
        return true;
    const Object pageObject = xref->fetch(*pageRef);
    if (!pageObject.isDict())
        return true;
    const Object contents = pageObject.dictLookupNF("Contents").fetch(xref);
    if (contents.isArray()) {
        for (int i = 0; i < contents.arrayGetLength(); ++i)
            if (!fits(contents.arrayGetNF(i).fetch(xref)))
                return false;
    } else if (!fits(contents)) {
        return false;
    }
    // The forms drawn, and the forms they draw, each measured once.
    std::vector<Object> resources;
    if (Dict *dict = page->getResourceDict())
        resources.push_back(Object(dict->copy(xref)));
    std::set<Ref> seen;
    while (!resources.empty()) {
        const Object dict = std::move(resources.back());
        resources.pop_back();
        const Object forms = dict.dictLookupNF("XObject").fetch(xref);
        if (!forms.isDict())
            continue;
        for (int i = 0; i < forms.dictGetLength(); ++i) {
            const Object &entry = forms.dictGetValNF(i);
            if (entry.isRef() && !seen.insert(entry.getRef()).second)
                continue;
            const Object form = entry.fetch(xref);
            if (!form.isStream() || !form.streamGetDict()->lookupNF("Subtype").isName("Form"))
                continue;
            if (!fits(form))
                return false;
            Object inner = form.streamGetDict()->lookupNF("Resources").fetch(xref);
            if (inner.isDict())
                resources.push_back(std::move(inner));
        }
    }
    return true;
}

// Counts the characters reads running at once, for the tests that no read
// goes on after it returned.
std::atomic<int> runningReads = 0;

// The page as poppler-qt6 draws it; nullptr when it cannot.
std::unique_ptr<Poppler::Page> drawnPage(PdfDocumentData &document, int pageIndex) {
    Poppler::Document *renderer = document.renderer();
    return renderer ? renderer->page(pageIndex) : nullptr;
}

} // namespace

PdfPage::PdfPage(std::shared_ptr<PdfDocumentData> document, int index, QRectF mediaBox,
                 QRectF cropBox, int rotation)
    : m_document(std::move(document)), m_index(index), m_mediaBox(mediaBox), m_cropBox(cropBox),
      m_rotation(rotation) {}

QRectF PdfPage::mediaBox() const {
    return m_mediaBox;
}

std::optional<QList<PdfCharacter>> PdfPage::characters(QDeadlineTimer deadline) const {
    PdfCharacters flat;
    if (!readCharacters(flat, deadline))
        return std::nullopt;
    QList<PdfCharacter> characters;
    characters.reserve(qsizetype(flat.entries.size()));
    for (const PdfCharacters::Entry &entry : flat.entries)
        characters.append({flat.textOf(entry).toString(), entry.box, entry.word});
    return characters;
}

bool PdfPage::readCharacters(PdfCharacters &out, QDeadlineTimer deadline) const {
    ++runningReads;
    // resize, unlike clear, keeps the buffer for the next page.
    out.text.resize(0);
    out.entries.clear();
    // Measured and read with copies of the cross-reference table, so that a
    // damaged page that makes poppler rebuild it does not change how later
    // pages read.
    PDFDoc &document = *m_document->document;
    const std::unique_ptr<XRef> xref(document.getXRef()->copy());
    if (!contentFits(document, m_index + 1, xref.get(), contentLimit)) {
        --runningReads;
        return false;
    }
    CharacterDevice device(out, m_cropBox, deadline);
    // Measured from the unrotated crop box's top-left corner, y downward.
    constexpr bool copyXRef = true;
    document.displayPageSlice(&device, m_index + 1, 72, 72, unrotatedTurns(m_rotation) * 90, false,
                              false, false, -1, -1, -1, -1, CharacterDevice::shouldStop, &device,
                              nullptr, nullptr, copyXRef);
    const bool read = !device.stopped();
    if (!read) {
        out.text.resize(0);
        out.entries.clear();
    }
    --runningReads;
    return read;
}

int PdfPage::runningCharacterReads() {
    return runningReads;
}

QImage PdfPage::render(double dpi) const {
    const std::unique_ptr<Poppler::Page> page = drawnPage(*m_document, m_index);
    return page ? page->renderToImage(dpi, dpi) : QImage();
}

QImage PdfPage::renderMediaBox(QSize size, double scale) const {
    const std::unique_ptr<Poppler::Page> page = drawnPage(*m_document, m_index);
    if (!page)
        return {};
    // poppler draws the crop box only; it goes where it lies in the media box.
    const QImage crop =
        page->renderToImage(72 * scale, 72 * scale, -1, -1, -1, -1,
                            static_cast<Poppler::Page::Rotation>(unrotatedTurns(m_rotation)));
    QImage image(size, QImage::Format_RGB32);
    if (crop.isNull() || image.isNull())
        return {};
    image.fill(Qt::white);
    const double mediaTop = m_mediaBox.y() + m_mediaBox.height();
    const double cropTop = m_cropBox.y() + m_cropBox.height();
    QPainter painter(&image);
    painter.drawImage(QPoint(qRound((m_cropBox.x() - m_mediaBox.x()) * scale),
                             qRound((mediaTop - cropTop) * scale)),
                      crop);
    return image;
}

} // namespace tamberlode
