#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <memory>

namespace Poppler {
class Page;
}

namespace tamberlode {

struct PdfDocumentData;

// One character of a page as the PDF library reports it, with its box in the
// page's user space (origin bottom-left, y upward, unrotated).
struct PdfCharacter {
    QString text;
    QRectF box;
    int word = -1; // the library's word it belongs to, counted on the page; -1: none
};

// A page of a PdfDocument. Cheap to copy; keeps its document alive.
class PdfPage {
public:
    int index() const { return m_index; }

    // The media box in PDF user space (origin bottom-left, y upward).
    QRectF mediaBox() const;

    // The characters in the page's own order, boxes in the media box's space.
    QList<PdfCharacter> characters() const;

    // The page rendered at the given resolution, as it appears when viewed.
    QImage render(double dpi) const;

private:
    friend class PdfDocument;
    PdfPage(std::shared_ptr<PdfDocumentData> document, std::shared_ptr<Poppler::Page> page,
            int index, QRectF mediaBox, QRectF cropBox);

    std::shared_ptr<PdfDocumentData> m_document;
    std::shared_ptr<Poppler::Page> m_page;
    int m_index;
    QRectF m_mediaBox;
    QRectF m_cropBox;
};

} // namespace tamberlode
