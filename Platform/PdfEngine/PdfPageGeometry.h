#pragma once

#include <QRectF>

namespace tamberlode {

// Where a page lies: its media and crop boxes in PDF user space (origin
// bottom-left, y upward) and its /Rotate in degrees.
struct PdfPageGeometry {
    QRectF mediaBox;
    QRectF cropBox;
    int rotation = 0;
};

} // namespace tamberlode
