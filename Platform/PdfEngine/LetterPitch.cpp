#include "Platform/PdfEngine/LetterPitch.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

// Up to `reach` gaps on either side of `at` that `counts`, up to a column gap
// or a gap wider than `widest`, and where the line's start or end or such a
// gap leaves fewer than two on one side, as many more from the other as that
// side lacks: the few samples of one side alone, a kerned pair or two among
// them, would set the pitch. `at` itself when `self`. Gives their number.
template <typename Counts>
int nearGaps(std::span<const Gap> gaps, std::size_t at, bool self, Counts counts, const Gap **near,
             double widest = INFINITY) {
    int count = 0;
    std::size_t left = at;
    std::size_t right = at + 1;
    const auto stops = [&](std::size_t i) {
        return gaps[i].width > widest || partsColumns(gaps, i);
    };
    const auto takeLeft = [&](int wanted) {
        int taken = 0;
        while (left > 0 && taken < wanted && !stops(left - 1))
            if (counts(gaps[--left]))
                near[count++] = &gaps[left], ++taken;
        return taken;
    };
    const auto takeRight = [&](int wanted) {
        int taken = 0;
        for (; right < gaps.size() && taken < wanted && !stops(right); ++right)
            if (counts(gaps[right]))
                near[count++] = &gaps[right], ++taken;
        return taken;
    };
    const int onLeft = takeLeft(reach);
    const int onRight = takeRight(onLeft < 2 ? 2 * reach - onLeft : reach);
    if (onRight < 2)
        takeLeft(reach - onRight);
    if (self && counts(gaps[at]))
        near[count++] = &gaps[at];
    return count;
}

// The kinds of gaps a pitch is read from, the most telling first. Between two
// letters, the letters' own gaps: the digits of an amount set plain beside a
// spaced description would pull its pitch down. For a gap set by a number of
// a TJ array, those inside a string are read only up to a gap wider than it:
// where the array spaces letters by its numbers, the strings past a word gap
// are text set otherwise (a plain date before a spaced check number).
struct SampleKind {
    bool (*counts)(const Gap &);
    bool inString;
};
constexpr SampleKind sampleKinds[] = {
    {[](const Gap &g) { return g.letters && g.inString; }, true},
    {[](const Gap &g) { return g.letters; }, false},
    {[](const Gap &g) { return g.sample && g.inString; }, true},
    {[](const Gap &g) { return g.sample; }, false},
};

std::span<const SampleKind> kindsFor(const Gap &gap) {
    return std::span(sampleKinds).subspan(gap.letters ? 0 : 2);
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

std::optional<double> linePitch(std::span<const Gap> gaps, const Gap &like, std::size_t leaveOut) {
    std::vector<double> widths;
    for (const SampleKind kind : kindsFor(like)) {
        widths.clear();
        for (std::size_t i = 0; i < gaps.size(); ++i)
            if (i != leaveOut && kind.counts(gaps[i]))
                widths.push_back(gaps[i].width);
        if (widths.size() < 2)
            continue;
        const auto middle = widths.begin() + std::ptrdiff_t(widths.size() - 1) / 2;
        std::nth_element(widths.begin(), middle, widths.end());
        return std::max(*middle, 0.0);
    }
    return std::nullopt;
}

double pitchAt(std::span<const Gap> gaps, std::size_t at, std::span<const Gap> lineBefore) {
    const Gap *near[2 * reach + 1];
    int count = 0;
    const bool byNumber = gaps[at].spreadByOperator && !gaps[at].inString;
    for (const SampleKind kind : kindsFor(gaps[at])) {
        const double widest = kind.inString && byNumber ? gaps[at].width + wordBreak : INFINITY;
        if ((count = nearGaps(gaps, at, false, kind.counts, near, widest)) >= 2)
            break;
    }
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
    if (count < 2) {
        // Rare: a lone piece, or a line of its own too short to show a pitch.
        if (const auto pitch = linePitch(gaps, gaps[at], at))
            return *pitch;
        return linePitch(lineBefore, gaps[at]).value_or(0);
    }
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
