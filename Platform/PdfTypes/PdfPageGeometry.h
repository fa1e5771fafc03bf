#pragma once

#include <QRectF>

#include <cmath>
#include <initializer_list>

namespace tamberlode {

// Where a page lies: its media and crop boxes in PDF user space (origin
// bottom-left, y upward) and its /Rotate in degrees.
struct PdfPageGeometry {
    QRectF mediaBox;
    QRectF cropBox;
    int rotation = 0;

    // Whether the boxes are finite and within a size no page comes near (the
    // largest PDF page is 200 inches, at its largest unit 75 times that), and
    // the rotation a quarter turn: poppler passes on whatever a file says.
    bool isSane() const {
        constexpr double limit = 1e7;
        const auto sane = [](const QRectF &r) {
            for (const double v : {r.x(), r.y(), r.width(), r.height()})
                if (!std::isfinite(v) || std::abs(v) > limit)
                    return false;
            return true;
        };
        return sane(mediaBox) && sane(cropBox) && rotation >= 0 && rotation < 360 &&
               rotation % 90 == 0;
    }
};

} // namespace tamberlode
