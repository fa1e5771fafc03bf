#include "TamberlodeApp/window/StatusColor.h"

namespace tamberlode {

QColor color(StatusColor status, const QPalette &palette) {
    // Shades that read on light and dark backgrounds alike.
    switch (status) {
    case StatusColor::green:
        return QColor(0x2e, 0x9e, 0x44);
    case StatusColor::orange:
        return QColor(0xe6, 0x7e, 0x12);
    case StatusColor::red:
        return QColor(0xd9, 0x30, 0x25);
    case StatusColor::yellow:
        return QColor(0xd4, 0xa7, 0x0b);
    case StatusColor::secondary:
        return palette.color(QPalette::PlaceholderText);
    case StatusColor::primary:
        return palette.color(QPalette::Text);
    }
    return {};
}

} // namespace tamberlode
