#include "TamberlodeApp/window/StatusColor.h"

#include "TamberlodeApp/window/Contrast.h"

#include <algorithm>
#include <array>

namespace tamberlode {

namespace {

// The shade of `hue` nearest its own lightness that reads on the palette's grounds.
QColor readable(const QColor &hue, const QPalette &palette) {
    const QColor window = palette.color(QPalette::Window);
    const std::array grounds{palette.color(QPalette::Base), palette.color(QPalette::AlternateBase),
                             window};
    const auto reads = [&](const QColor &shade) {
        return std::all_of(
                   grounds.begin(), grounds.end(),
                   [&](const QColor &ground) { return contrastRatio(shade, ground) >= 4.5; }) &&
               contrastRatio(shade, blended(window, shade, bannerTint)) >= 4.5;
    };
    // Lighter on dark grounds (a palette whose text is lighter than its
    // window), darker on light ones; white and black read on either.
    const bool darkGrounds =
        relativeLuminance(window) < relativeLuminance(palette.color(QPalette::WindowText));
    const float step = darkGrounds ? 0.01f : -0.01f;
    QColor shade = hue.toHsl();
    while (!reads(shade)) {
        const float lightness = std::clamp(shade.lightnessF() + step, 0.0f, 1.0f);
        shade.setHslF(shade.hslHueF(), shade.hslSaturationF(), lightness);
        if (lightness == 0.0f || lightness == 1.0f)
            break;
    }
    return shade.toRgb();
}

// The four shades, in the order of StatusColor, for the palette asked for
// last (on the GUI thread): the grid asks for one for every cell it draws,
// nearly always with the application's palette.
const std::array<QColor, 4> &shades(const QPalette &palette) {
    static qint64 key = -1;
    static std::array<QColor, 4> made;
    if (palette.cacheKey() != key) {
        key = palette.cacheKey();
        made = {readable(QColor(0x2e, 0x9e, 0x44), palette),
                readable(QColor(0xe6, 0x7e, 0x12), palette),
                readable(QColor(0xd9, 0x30, 0x25), palette),
                readable(QColor(0xd4, 0xa7, 0x0b), palette)};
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
