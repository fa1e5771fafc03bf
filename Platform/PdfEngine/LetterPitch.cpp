#include "Platform/PdfEngine/LetterPitch.h"

#include <algorithm>
#include <cmath>

namespace tamberlode::LetterPitch {

namespace {
// A copy lies within this share of the wider advance of where the character
// before it starts, and within this many ems of its baseline; a character of
// no width only exactly there.
constexpr double copyShare = 0.3;
constexpr double copyAcross = 0.2;
constexpr double samePlace = 1e-3;
} // namespace

double pitchAt(std::span<const Gap> gaps, std::size_t at) {
    double near[2 * reach + 1];
    int count = 0;
    int taken = 0;
    for (std::size_t i = at; i > 0 && taken < reach;)
        if (gaps[--i].sample)
            near[count++] = gaps[i].width, ++taken;
    taken = 0;
    for (std::size_t i = at + 1; i < gaps.size() && taken < reach; ++i)
        if (gaps[i].sample)
            near[count++] = gaps[i].width, ++taken;
    if (count < 2 && gaps[at].sample && gaps[at].spreadByOperator)
        near[count++] = gaps[at].width;
    if (count < 2)
        return 0;
    std::sort(near, near + count);
    const double pitch = near[(count - 1) / 2];
    // A little over the largest pitch still is, as positions are rounded.
    return std::abs(pitch) <= maxPitch + 0.01 ? pitch : 0;
}

bool isCopy(double delta, double across, double widthBefore, double width) {
    const double wider = std::max({widthBefore, width, 0.0});
    return std::abs(delta) <= std::max(copyShare * wider, samePlace) &&
           std::abs(across) < copyAcross;
}

} // namespace tamberlode::LetterPitch
