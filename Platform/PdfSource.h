#pragma once

#include "Platform/PdfEngine/PdfCharacters.h"
#include "Platform/PdfEngine/PdfPageGeometry.h"

#include <QDeadlineTimer>
#include <QImage>

namespace tamberlode {

// Where a PdfDocument's pages are read and drawn: in a worker process, or by
// poppler in this process.
class PdfSource {
public:
    virtual ~PdfSource() = default;
    // See PdfPage::readCharacters.
    virtual bool readCharacters(int index, PdfCharacters &out, QDeadlineTimer deadline) = 0;
    // The page as viewed at `dpi`; null when it cannot be drawn in time.
    virtual QImage draw(int index, const PdfPageGeometry &page, double dpi,
                        QDeadlineTimer deadline) = 0;
    // See PdfPage::renderMediaBox.
    virtual QImage drawMediaBox(int index, QSize size, double scale, QDeadlineTimer deadline) = 0;
};

} // namespace tamberlode
