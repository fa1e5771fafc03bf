/*
 * Measures the contrast between colours and shifts a colour's lightness until it stands out enough
 * from its grounds. shadeAgainst tests each shade with contrastRatio, which compares two
 * luminances weighed from channels that linear has converted.
 */
#include "TamberlodeApp/window/Contrast.h"

#include <algorithm>
#include <cmath>

namespace tamberlode {

namespace {

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(const QColor &color) {
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

double contrastRatio(const QColor &a, const QColor &b) {
    const double first = relativeLuminance(a);
    const double second = relativeLuminance(b);
    // The 0.05 keeps the divisor above zero: white on black gives 1.05 / 0.05, or 21.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor shadeAgainst(const QColor &hue, std::initializer_list<QColor> grounds, double ratio) {
    const auto reads = [&](const QColor &shade) {
        return std::all_of(grounds.begin(), grounds.end(), [&](const QColor &ground) {
            return contrastRatio(shade, ground) >= ratio;
        });
    };
    double brightest = 0;
    for (const QColor &ground : grounds)
        brightest = std::max(brightest, relativeLuminance(ground));
    // Grounds darker than the middle grey take lighter shades.
    const float step = brightest < 0.18 ? 0.01f : -0.01f;
    QColor shade = hue.toHsl();
    // A hue that already passes keeps its lightness. Otherwise each turn moves it by 0.01 and the
    // loop ends at 0 or 1, so the result can still miss a ratio that lies out of reach.
    while (!reads(shade)) {
        const float lightness = std::clamp(shade.lightnessF() + step, 0.0f, 1.0f);
        shade.setHslF(shade.hslHueF(), shade.hslSaturationF(), lightness);
        if (lightness == 0.0f || lightness == 1.0f)
            break;
    }
    return shade.toRgb();
}

QColor blended(const QColor &over, const QColor &color, double alpha) {
    const QColor a = over.toRgb();
    const QColor b = color.toRgb();
    // An alpha of 0 gives `over`, 1 gives `color`.
    const auto mix = [alpha](double x, double y) { return x + (y - x) * alpha; };
    return QColor::fromRgbF(float(mix(a.redF(), b.redF())), float(mix(a.greenF(), b.greenF())),
                            float(mix(a.blueF(), b.blueF())));
}

} // namespace tamberlode
