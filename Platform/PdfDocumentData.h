#pragma once

#include "Platform/PdfEngine/PdfPageGeometry.h"
#include "Platform/PdfSource.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <memory>
#include <optional>
#include <vector>

namespace tamberlode {

// What a PdfDocument and its pages share.
struct PdfDocumentData {
    QByteArray bytes;
    QDeadlineTimer deadline;
    bool locked = false;
    std::vector<std::optional<PdfPageGeometry>> pages;
    std::unique_ptr<PdfSource> source;
};

} // namespace tamberlode
