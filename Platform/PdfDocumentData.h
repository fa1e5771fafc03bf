#pragma once

#include <poppler/cpp/poppler-document.h>
#include <poppler/qt6/poppler-qt6.h>

#include <QByteArray>

#include <memory>

namespace tamberlode {

// What a PdfDocument and its pages share. poppler-qt6 reads text and renders;
// poppler-cpp gives the media and crop boxes, which poppler-qt6 does not expose.
struct PdfDocumentData {
    QByteArray bytes; // poppler-cpp reads from these without copying them
    std::unique_ptr<Poppler::Document> document;
    std::unique_ptr<poppler::document> boxes;
};

} // namespace tamberlode
