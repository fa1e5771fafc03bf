#include "Platform/PdfPage.h"

#include "Platform/PdfDocumentData.h"

#include <QPainter>

namespace tamberlode {

namespace {

// Quarter turns clockwise of the page's /Rotate.
int quarterTurns(Poppler::Page::Orientation orientation) {
    switch (orientation) {
    case Poppler::Page::Portrait:
        return 0;
    case Poppler::Page::Landscape:
        return 1;
    case Poppler::Page::UpsideDown:
        return 2;
    case Poppler::Page::Seascape:
        return 3;
    }
    return 0;
}

// poppler adds the page's own rotation to the one asked for; asking for the
// opposite turn gives the unrotated page.
Poppler::Page::Rotation unrotated(const Poppler::Page &page) {
    return static_cast<Poppler::Page::Rotation>((4 - quarterTurns(page.orientation())) % 4);
}

// What poppler's abort callback sees: the deadline, and whether it passed.
// poppler gives the words it had when it stops, so the callback's own record
// tells an aborted reading from a finished one.
struct Extraction {
    QDeadlineTimer deadline;
    bool aborted = false;
};

bool pastDeadline(const QVariant &closure) {
    auto *extraction = reinterpret_cast<Extraction *>(closure.value<quintptr>());
    extraction->aborted = extraction->aborted || extraction->deadline.hasExpired();
    return extraction->aborted;
}

} // namespace

PdfPage::PdfPage(std::shared_ptr<PdfDocumentData> document, std::shared_ptr<Poppler::Page> page,
                 int index, QRectF mediaBox, QRectF cropBox)
    : m_document(std::move(document)), m_page(std::move(page)), m_index(index),
      m_mediaBox(mediaBox), m_cropBox(cropBox) {}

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
    // Measured from the unrotated crop box's top-left corner, y downward.
    Extraction extraction{deadline};
    const auto words = m_page->textList(unrotated(*m_page), pastDeadline,
                                        QVariant::fromValue(quintptr(&extraction)));
    if (extraction.aborted)
        return false;

    // resize, unlike clear, keeps the buffer for the next page.
    out.text.resize(0);
    out.entries.clear();
    const double cropTop = m_cropBox.y() + m_cropBox.height();
    int wordIndex = 0;
    for (const auto &word : words) {
        const QString text = word->text();
        const int base = int(out.text.size());
        out.text += text;
        int k = 0;
        for (qsizetype i = 0; i < text.size(); ++k) {
            const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QRectF r = word->charBoundingBox(k);
            const double maxY = cropTop - r.top();
            out.entries.push_back(
                {QRectF(m_cropBox.x() + r.left(), maxY - r.height(), r.width(), r.height()),
                 base + int(i), int(length), wordIndex});
            i += length;
        }
        ++wordIndex;
    }
    return true;
}

QImage PdfPage::render(double dpi) const {
    return m_page->renderToImage(dpi, dpi);
}

QImage PdfPage::renderMediaBox(QSize size, double scale) const {
    // poppler draws the crop box only; it goes where it lies in the media box.
    const QImage crop =
        m_page->renderToImage(72 * scale, 72 * scale, -1, -1, -1, -1, unrotated(*m_page));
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
