/*
 * Answers page reads and drawings by handing each call and its deadline to one PdfEngineDocument,
 * which open makes from the bytes.
 */
#include "Platform/PdfInProcess/InProcessSource.h"

namespace tamberlode {

PdfOpened InProcessSource::open(std::shared_ptr<const PdfBytes> bytes, QDeadlineTimer deadline) {
    auto document = std::make_unique<PdfEngineDocument>(bytes->view(), deadline);
    PdfOpened opened;
    // Status and pages are taken before the move below leaves `document` null.
    opened.status = document->status();
    opened.pages = document->pages();
    opened.source = std::make_unique<InProcessSource>(std::move(document));
    return opened;
}

bool InProcessSource::readCharacters(int index, PdfCharacters &out, QDeadlineTimer deadline) {
    return m_document->readCharacters(index, out, deadline);
}

QImage InProcessSource::draw(int index, const PdfPageGeometry &, double dpi,
                             QDeadlineTimer deadline) {
    PdfBitmap bitmap = m_document->draw(index, dpi, 0, deadline);
    if (bitmap.isNull())
        return {};
    // The image takes the bitmap's memory rather than a copy of megabytes.
    const int width = bitmap.width(), height = bitmap.height(), rowSize = bitmap.rowSize();
    // The sizes are read before take() gives the memory up; QImage calls PdfBitmap::free on it
    // when its last copy goes.
    uchar *pixels = bitmap.take();
    return QImage(pixels, width, height, rowSize, QImage::Format_RGB32, PdfBitmap::free, pixels);
}

QImage InProcessSource::drawMediaBox(int index, QSize size, double scale, QDeadlineTimer deadline) {
    QImage image(size, QImage::Format_RGB32);
    // An empty size gives a null image, which ends here before the engine is asked to write into
    // its buffer.
    if (image.isNull() ||
        !m_document->drawMediaBox(index, size, scale, image.bits(), image.bytesPerLine(), deadline))
        return {};
    return image;
}

} // namespace tamberlode
