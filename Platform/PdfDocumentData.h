#pragma once

#include <QByteArray>

#include <memory>
#include <mutex>

class PDFDoc;

namespace Poppler {
class Document;
}

namespace tamberlode {

// What a PdfDocument and its pages share. poppler's own document reads text
// and page boxes; poppler-qt6 draws pages, and is opened the first time a page
// is drawn, since most documents are only read.
struct PdfDocumentData {
    PdfDocumentData();
    ~PdfDocumentData();

    QByteArray bytes; // poppler reads from these without copying them
    std::unique_ptr<PDFDoc> document;
    bool locked = false;

    // The document that draws pages; nullptr when poppler-qt6 cannot open it.
    Poppler::Document *renderer();

private:
    std::once_flag m_rendererOpened;
    std::unique_ptr<Poppler::Document> m_renderer;
};

} // namespace tamberlode
