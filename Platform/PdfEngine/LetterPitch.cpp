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
// Positions are rounded: a little over the largest spacing still is one.
constexpr double slack = 0.01;
// An advance narrower than this many ems gives no share.
constexpr double minAdvance = 0.05;

// The lower median of the first `count` values, at most a few: sorting them
// in place costs less than a selection.
double lowerMedian(double *values, int count) {
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && values[j] < values[j - 1]; --j)
            std::swap(values[j], values[j - 1]);
    return values[(count - 1) / 2];
}

// Up to `reach` gaps on either side of `at` that `counts`, up to a column gap;
// `at` itself when `self`. Gives their number.
template <typename Counts>
int nearGaps(std::span<const Gap> gaps, std::size_t at, bool self, Counts counts,
             const Gap **near) {
    int count = 0;
    int taken = 0;
    for (std::size_t i = at; i > 0 && taken < reach && !partsColumns(gaps, i - 1);)
        if (counts(gaps[--i]))
            near[count++] = &gaps[i], ++taken;
    taken = 0;
    for (std::size_t i = at + 1; i < gaps.size() && taken < reach && !partsColumns(gaps, i); ++i)
        if (counts(gaps[i]))
            near[count++] = &gaps[i], ++taken;
    if (self && counts(gaps[at]))
        near[count++] = &gaps[at];
    return count;
}
} // namespace

bool partsColumns(std::span<const Gap> gaps, std::size_t at) {
    if (gaps[at].width <= columnGap)
        return false;
    double beside = at > 0 ? gaps[at - 1].width : gaps.size() > 1 ? gaps[at + 1].width : 0;
    if (at > 0 && at + 1 < gaps.size())
        beside = std::min(beside, gaps[at + 1].width);
    return gaps[at].width > columnGap + 2 * std::max(beside, 0.0);
}

double pitchAt(std::span<const Gap> gaps, std::size_t at) {
    const Gap *near[2 * reach + 1];
    int count = nearGaps(
        gaps, at, false, [](const Gap &g) { return g.sample && g.inString; }, near);
    if (count < 2)
        count = nearGaps(
            gaps, at, false, [](const Gap &g) { return g.sample; }, near);
    if (count < 2) {
        const Gap *other = count == 1 ? near[0] : nullptr;
        count = nearGaps(
            gaps, at, true, [](const Gap &g) { return g.spreadByOperator; }, near);
        // Two samples alone (a date's or an amount's two groups of digits)
        // show a pitch both share: the narrower.
        if (count < 2 && other && gaps[at].sample) {
            near[0] = other;
            near[1] = &gaps[at];
            count = 2;
        }
    }
    if (count < 2)
        return 0;
    double widths[2 * reach + 1];
    double shares[2 * reach + 1];
    int withShare = 0;
    for (int i = 0; i < count; ++i) {
        widths[i] = near[i]->width;
        if (near[i]->advance >= minAdvance)
            shares[withShare++] = near[i]->width / near[i]->advance;
    }
    double pitch = lowerMedian(widths, count);
    pitch = std::max(pitch, 0.0);
    if (withShare >= 2) {
        const double share = lowerMedian(shares, withShare);
        if (share > 0 && share <= maxShare + slack)
            pitch = std::max(pitch, share * gaps[at].advance);
    }
    return pitch;
}

bool isCopy(double delta, double across, double widthBefore, double width) {
    const double wider = std::max({widthBefore, width, 0.0});
    return std::abs(delta) <= std::max(copyShare * wider, samePlace) &&
           std::abs(across) < copyAcross;
}

} // namespace tamberlode::LetterPitch
