#pragma once

#include "Platform/PdfTypes/PdfCharacters.h"
#include "Platform/PdfTypes/PdfOpenStatus.h"
#include "Platform/PdfTypes/PdfPageGeometries.h"

#include <QDeadlineTimer>
#include <QImage>

#include <memory>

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

// What opening a document's bytes made of them.
struct PdfOpened {
    PdfOpenStatus status = PdfOpenStatus::notPdf;
    PdfPageGeometries pages;
    std::unique_ptr<PdfSource> source; // when opened or locked
};

} // namespace tamberlode
