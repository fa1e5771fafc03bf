#include "Platform/PdfPage.h"

#include "Platform/PdfDocumentData.h"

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

} // namespace

PdfPage::PdfPage(std::shared_ptr<PdfDocumentData> document, std::shared_ptr<Poppler::Page> page,
                 int index, QRectF mediaBox, QRectF cropBox)
    : m_document(std::move(document)), m_page(std::move(page)), m_index(index),
      m_mediaBox(mediaBox), m_cropBox(cropBox) {}

QRectF PdfPage::mediaBox() const {
    return m_mediaBox;
}

QList<PdfCharacter> PdfPage::characters() const {
    // poppler adds the page's own rotation to the one asked for; asking for the
    // opposite turn gives the unrotated page, measured from the crop box's
    // top-left corner with y downward.
    const int undo = (4 - quarterTurns(m_page->orientation())) % 4;
    const auto words = m_page->textList(static_cast<Poppler::Page::Rotation>(undo));

    const double cropTop = m_cropBox.y() + m_cropBox.height();
    QList<PdfCharacter> characters;
    int wordIndex = 0;
    for (const auto &word : words) {
        const QString text = word->text();
        int k = 0;
        for (qsizetype i = 0; i < text.size(); ++k) {
            const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QRectF r = word->charBoundingBox(k);
            const double maxY = cropTop - r.top();
            characters.append(
                {text.mid(i, length),
                 QRectF(m_cropBox.x() + r.left(), maxY - r.height(), r.width(), r.height()),
                 wordIndex});
            i += length;
        }
        ++wordIndex;
    }
    return characters;
}

QImage PdfPage::render(double dpi) const {
    return m_page->renderToImage(dpi, dpi);
}

} // namespace tamberlode
