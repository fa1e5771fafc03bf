#pragma once

#include "Platform/FontCache.h"
#include "Platform/ReadAllowance.h"

#include <QByteArray>

#include <memory>

class PDFDoc;

namespace tamberlode {

// What a PdfDocument and its pages share: poppler's document, which reads
// text and page boxes and draws pages, and the bytes it reads.
struct PdfDocumentData {
    PdfDocumentData();
    ~PdfDocumentData();

    QByteArray bytes; // poppler reads from these without copying them
    // What poppler's document may read of them in each call into it.
    std::shared_ptr<ReadAllowance> allowance;
    std::unique_ptr<PDFDoc> document;
    FontCache fonts; // read for the pages' characters
    bool locked = false;
};

} // namespace tamberlode
