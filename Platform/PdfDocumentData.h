#pragma once

#include "Platform/PdfBytes.h"
#include "Platform/PdfSource.h"
#include "Platform/PdfTypes/PdfPageGeometries.h"

#include <QDeadlineTimer>

#include <memory>
#include <optional>
#include <vector>

namespace tamberlode {

// What a PdfDocument and its pages share.
struct PdfDocumentData {
    std::shared_ptr<const PdfBytes> bytes; // outlives the source, which reads them
    QDeadlineTimer deadline;
    bool locked = false;
    PdfPageGeometries pages;
    std::unique_ptr<PdfSource> source;
};

} // namespace tamberlode
