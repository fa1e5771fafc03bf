#include "Platform/PdfPage.h"

#include "Platform/PdfDocumentData.h"

#include <poppler/qt6/poppler-qt6.h>

#include <PDFDoc.h>
#include <TextOutputDev.h>

#include <QPainter>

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

// poppler's text device, stopped once the deadline has passed or the page has
// drawn more characters than any statement prints. poppler asks whether to
// stop only between drawing operators, and one operator can draw a million
// characters, so the device also stops storing them itself.
class BoundedTextOutput : public TextOutputDev {
public:
    explicit BoundedTextOutput(QDeadlineTimer deadline)
        : TextOutputDev(nullptr, false, 0, false, false), m_deadline(deadline) {}

    void drawChar(GfxState *state, double x, double y, double dx, double dy, double originX,
                  double originY, CharCode code, int nBytes, const Unicode *u, int uLen) override {
        // Looking at the clock for every character would cost more than storing it.
        constexpr int clockEvery = 1024;
        if (m_stopped)
            return;
        ++m_characters;
        if (m_characters > PdfPage::characterLimit ||
            (m_characters % clockEvery == 0 && m_deadline.hasExpired())) {
            m_stopped = true;
            return;
        }
        TextOutputDev::drawChar(state, x, y, dx, dy, originX, originY, code, nBytes, u, uLen);
    }

    // poppler ends the page even when told to stop; the words of a page that is
    // not read need not be gathered into lines, which can take longer than
    // drawing them.
    void endPage() override {
        if (!stopped())
            TextOutputDev::endPage();
    }

    bool stopped() {
        m_stopped = m_stopped || m_deadline.hasExpired();
        return m_stopped;
    }

    static bool shouldStop(void *device) {
        return static_cast<BoundedTextOutput *>(device)->stopped();
    }

private:
    QDeadlineTimer m_deadline;
    int m_characters = 0;
    bool m_stopped = false;
};

// Appends a code point as UTF-16; one that is not a Unicode scalar value
// becomes the replacement character, so that every character keeps one text.
int appendCodePoint(QString &text, Unicode u) {
    const char32_t c = u <= 0x10FFFF && (u < 0xD800 || u > 0xDFFF) ? char32_t(u) : U'\uFFFD';
    const QChar units[2] = {QChar::highSurrogate(c), QChar::lowSurrogate(c)};
    if (QChar::requiresSurrogates(c)) {
        text.append(units, 2);
        return 2;
    }
    text.append(QChar(c));
    return 1;
}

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
    BoundedTextOutput device(deadline);
    // Measured from the unrotated crop box's top-left corner, y downward. The
    // page is read with a copy of the cross-reference table, so that a damaged
    // page that makes poppler rebuild it does not change how later pages read.
    constexpr bool copyXRef = true;
    m_document->document->displayPageSlice(
        &device, m_index + 1, 72, 72, unrotatedTurns(m_rotation) * 90, false, false, false, -1, -1,
        -1, -1, BoundedTextOutput::shouldStop, &device, nullptr, nullptr, copyXRef);
    if (device.stopped())
        return false;
    const std::unique_ptr<TextWordList> words = device.makeWordList();

    // resize, unlike clear, keeps the buffer for the next page.
    out.text.resize(0);
    out.entries.clear();
    const double cropTop = m_cropBox.y() + m_cropBox.height();
    for (int wordIndex = 0; wordIndex < words->getLength(); ++wordIndex) {
        const TextWord *word = words->get(wordIndex);
        for (int k = 0; k < word->getLength(); ++k) {
            const int from = int(out.text.size());
            const int length = appendCodePoint(out.text, *word->getChar(k));
            double xMin, yMin, xMax, yMax;
            word->getCharBBox(k, &xMin, &yMin, &xMax, &yMax);
            const QRectF r(xMin, yMin, xMax - xMin, yMax - yMin);
            const double maxY = cropTop - r.top();
            out.entries.push_back(
                {QRectF(m_cropBox.x() + r.left(), maxY - r.height(), r.width(), r.height()), from,
                 length, wordIndex});
        }
    }
    return true;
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
