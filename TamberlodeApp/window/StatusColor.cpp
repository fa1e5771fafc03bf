#include "TamberlodeApp/window/StatusColor.h"

#include "TamberlodeApp/window/Contrast.h"

#include <array>

namespace tamberlode {

namespace {

// The shade of `hue` nearest its own lightness that reads on the palette's
// grounds, a banner tinted with it included.
QColor readable(const QColor &hue, const QPalette &palette) {
    const QColor window = palette.color(QPalette::Window);
    QColor shade = hue;
    // The banner's tint follows the shade: settle both together.
    for (int round = 0; round < 3; ++round)
        shade = shadeAgainst(shade,
                             {palette.color(QPalette::Base), palette.color(QPalette::AlternateBase),
                              window, blended(window, shade, bannerTint)},
                             4.5);
    return shade;
}

bool darkScheme(const QPalette &palette) {
    return relativeLuminance(palette.color(QPalette::Window)) <
           relativeLuminance(palette.color(QPalette::WindowText));
}

// The four shades, in the order of StatusColor, for the palette asked for
// last (on the GUI thread): the grid asks for one for every cell it draws,
// nearly always with the application's palette.
const std::array<QColor, 4> &shades(const QPalette &palette) {
    static qint64 key = -1;
    static std::array<QColor, 4> made;
    if (palette.cacheKey() != key) {
        key = palette.cacheKey();
        // The same hues, fully saturated on dark grounds: the light scheme's
        // red lightened until it reads on black turns pink.
        const bool dark = darkScheme(palette);
        made = {readable(dark ? QColor(0x30, 0xd1, 0x50) : QColor(0x2e, 0x9e, 0x44), palette),
                readable(dark ? QColor(0xff, 0x94, 0x19) : QColor(0xe6, 0x7e, 0x12), palette),
                readable(dark ? QColor(0xff, 0x45, 0x3a) : QColor(0xd9, 0x30, 0x25), palette),
                readable(dark ? QColor(0xff, 0xcc, 0x0a) : QColor(0xd4, 0xa7, 0x0b), palette)};
    }
    return made;
}

} // namespace

QColor color(StatusColor status, const QPalette &palette) {
    switch (status) {
    case StatusColor::green:
    case StatusColor::orange:
    case StatusColor::red:
    case StatusColor::yellow:
        return shades(palette)[size_t(status)];
    case StatusColor::secondary:
        return palette.color(QPalette::PlaceholderText);
    case StatusColor::primary:
        return palette.color(QPalette::Text);
    }
    return {};
}

} // namespace tamberlode
