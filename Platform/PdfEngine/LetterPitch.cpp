#include "Platform/PdfEngine/LetterPitch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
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

// The most gaps a pitch is read from: those near on either side, and the gap
// itself.
constexpr int mostNear = 2 * reach + 1;
using Widths = std::array<double, 8>;
static_assert(mostNear <= int(std::tuple_size_v<Widths>));

// The comparisons that sort eight values, whatever their order.
constexpr std::pair<int, int> network[] = {{0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6},
                                           {3, 7}, {0, 1}, {2, 3}, {4, 5}, {6, 7}, {2, 4}, {3, 5},
                                           {1, 4}, {3, 6}, {1, 2}, {3, 4}, {5, 6}};

template <std::size_t... step> void sortByNetwork(Widths &v, std::index_sequence<step...>) {
    const auto order = [&v](int a, int b) {
        const double low = std::min(v[a], v[b]);
        v[b] = std::max(v[a], v[b]);
        v[a] = low;
    };
    (order(network[step].first, network[step].second), ...);
}

// The lower median of the first `count` values, sorted in place by the
// network with infinity after them: it takes no branch on the values, which
// come in an order no branch predictor guesses.
double lowerMedian(Widths &values, int count) {
    std::fill(values.begin() + count, values.end(), INFINITY);
    sortByNetwork(values, std::make_index_sequence<std::size(network)>());
    return values[(count - 1) / 2];
}

// Whether gap `at` of `gaps` parts columns. The scans for samples ask it of
// every gap they pass; most are far narrower than a column gap.
inline bool partsColumns(std::span<const Gap> gaps, std::size_t at) {
    if (gaps[at].width <= columnGap)
        return false;
    double beside = at > 0 ? gaps[at - 1].width : gaps.size() > 1 ? gaps[at + 1].width : 0;
    if (at > 0 && at + 1 < gaps.size())
        beside = std::min(beside, gaps[at + 1].width);
    return gaps[at].width > columnGap + 2 * std::max(beside, 0.0);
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
    bool letters;
    bool inString;
    bool operator()(const Gap &g) const {
        return (letters ? g.letters : g.sample) && (g.inString || !inString);
    }
};
constexpr SampleKind sampleKinds[] = {{true, true}, {true, false}, {false, true}, {false, false}};
static_assert(std::size(sampleKinds) + 1 == Line::kinds);

int firstKindFor(const Gap &gap) {
    return gap.letters ? 0 : 2;
}

constexpr auto spread = [](const Gap &g) { return g.spreadByOperator; };
} // namespace

void Line::read(std::span<const Gap> gaps) {
    m_gaps = gaps;
    m_counts = {};
    m_columns.clear();
    // Each column ends with the line until a gap parts it from the next.
    const auto addColumn = [&] { m_columns.emplace_back().end = gaps.size(); };
    addColumn();
    for (std::size_t i = 0; i < gaps.size(); ++i) {
        const Gap &gap = gaps[i];
        for (std::size_t kind = 0; kind < std::size(sampleKinds); ++kind)
            m_counts[kind] += sampleKinds[kind](gap);
        m_counts.back() += spread(gap);
        Column &column = m_columns.back();
        if (partsColumns(gaps, i)) {
            column.end = i;
            addColumn();
        } else if (gap.sample) {
            ++column.samples;
            column.widths.add(gap.width);
            if (gap.advance >= minAdvance)
                column.shares.add(gap.width / gap.advance);
        }
    }
}

double Line::pitchAtMost(std::size_t at) const {
    // Where a gap's scans for samples stop at column gaps alone and find two,
    // the pitch is read from samples of its column, or raised to a share of
    // the advance before it.
    const Gap &gap = m_gaps[at];
    if (gap.spreadByOperator && !gap.inString)
        return INFINITY;
    const auto column = std::lower_bound(m_columns.begin(), m_columns.end(), at,
                                         [](const Column &c, std::size_t i) { return c.end < i; });
    int samples = column->samples;
    double widest = column->widths.first;
    double share = column->shares.first;
    if (column->end == at) {
        // A gap that parts columns reads the samples of both.
        samples += std::next(column)->samples;
        widest = std::max(widest, std::next(column)->widths.first);
        share = std::max(share, std::next(column)->shares.first);
    } else if (gap.sample) {
        --samples;
        widest = column->widths.without(gap.width);
        if (gap.advance >= minAdvance)
            share = column->shares.without(gap.width / gap.advance);
    }
    if (samples < 2)
        return INFINITY;
    const double raised = share > 0 ? std::min(share, maxShare + slack) * gap.advance : 0;
    return std::max({0.0, widest, raised});
}

std::optional<double> linePitch(std::span<const Gap> gaps, const Gap &like, std::size_t leaveOut) {
    std::vector<double> widths;
    for (const SampleKind kind : std::span(sampleKinds).subspan(firstKindFor(like))) {
        widths.clear();
        for (std::size_t i = 0; i < gaps.size(); ++i)
            if (i != leaveOut && kind(gaps[i]))
                widths.push_back(gaps[i].width);
        if (widths.size() < 2)
            continue;
        const auto middle = widths.begin() + std::ptrdiff_t(widths.size() - 1) / 2;
        std::nth_element(widths.begin(), middle, widths.end());
        return std::max(*middle, 0.0);
    }
    return std::nullopt;
}

double pitchAt(const Line &line, std::size_t at, std::span<const Gap> lineBefore) {
    const std::span<const Gap> gaps = line.gaps();
    const Gap *near[mostNear];
    int count = 0;
    const bool byNumber = gaps[at].spreadByOperator && !gaps[at].inString;
    const int last = int(std::size(sampleKinds)) - 1;
    for (int k = firstKindFor(gaps[at]); k <= last; ++k) {
        const SampleKind kind = sampleKinds[k];
        // Fewer than two elsewhere in the line: none to find, unless the
        // last kind's one sample is wanted below.
        const int elsewhere = line.count(k) - kind(gaps[at]);
        if (elsewhere < (k == last ? 1 : 2)) {
            count = 0;
            continue;
        }
        const double widest = kind.inString && byNumber ? gaps[at].width + wordBreak : INFINITY;
        if ((count = nearGaps(gaps, at, false, kind, near, widest)) >= 2)
            break;
    }
    if (count < 2) {
        const Gap *other = count == 1 ? near[0] : nullptr;
        count = line.count(Line::kinds - 1) == 0 ? 0 : nearGaps(gaps, at, true, spread, near);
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
    Widths widths;
    Widths shares;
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
