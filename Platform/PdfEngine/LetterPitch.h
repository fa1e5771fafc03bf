#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tamberlode {

// The rules that tell letter spacing from word gaps along a run of characters
// of one font and size on one baseline, whatever operators placed them: a Tj
// with Tc, a TJ array, pieces of a few characters each, or one character per
// operator all draw the same gaps.
namespace LetterPitch {

// The gap from one character's end (its own advance, without the text
// state's spacing) to the next one's start, in ems of the font.
struct Gap {
    double width = 0;
    // The advance of the character before it, in ems: spacing given as a
    // share of each character's width sets wide ones further apart.
    double advance = 0.5;
    // Between two letters or digits with nothing between them, or beside the
    // decimal point or separator of a number: such gaps show the pitch that
    // letter spacing adds. Dots of a leader do not.
    bool sample = false;
    // A sample between two letters: a description's letters may be spaced
    // while the amount's digits beside them are set plain.
    bool letters = false;
    // Inside one text operator that sets more than this one gap, beside a
    // letter or digit with nothing between: its spacing was meant for all of
    // them, so such gaps count as samples, the gap itself too, where fewer
    // than two samples are near (a short amount set apart by Tc). A Tc that
    // sets one gap apart is a gap.
    bool spreadByOperator = false;
    // Between two characters of one string, no TJ number between them: all
    // that sets them apart is the text state's spacing, the pitch itself.
    // Where such samples are near, the pitch is read from them alone, so that
    // one-letter words, set apart by numbers or moves, keep their gaps.
    bool inString = false;
    // The character after it was placed by a new text object or an absolute
    // move (Tm) rather than by the advance of the one before.
    bool placed = false;
};

// Spacing as a share of each character's advance goes up to this share;
// gaps set wider apart are words set apart. Spacing by a pitch has no such
// bound: a pitch of any size is read from the line's own gaps.
constexpr double maxShare = 0.6;
// A gap wider than the pitch by more than this parts two words.
constexpr double wordBreak = 0.1;
// The pitch at a gap is read from this many samples on either side of it, up
// to a column gap (more from one side where the other has fewer than two):
// wider than `columnGap` and than the word gap of the letter spacing beside
// it (the narrower gap on either side of it, twice, past `columnGap`), it
// parts columns, whose text may be spaced otherwise.
constexpr int reach = 3;
constexpr double columnGap = 1.5;
// A gap placed apart (Gap::placed) where the gap before it was not, so that
// the text before it was drawn by one object, parts where it is wider than
// the pitch by more than this: a column's own text may start where letter
// spacing before it ends, a little past its pitch. Producers that place every
// character or piece so are told by the gap before it, placed too.
constexpr double placedBreak = 0.03;

// The gaps of one run, read once for what the pitch at each of them asks: how
// many of each kind of sample pitchAt reads (and of gaps an operator spreads)
// it holds, so that a kind too few to set a pitch is not looked for gap by gap
// (on a line of one character per operator that scanned the whole line each
// time), and the samples of each column, which bound every pitch read in it.
class Line {
public:
    Line() = default;
    explicit Line(std::span<const Gap> gaps) { read(gaps); }

    // Reads `gaps`, which must outlive the reads of the line, in place of
    // the gaps it held, keeping its memory for the next run.
    void read(std::span<const Gap> gaps);

    std::span<const Gap> gaps() const { return m_gaps; }
    // How many gaps of kind `kind` (an index into pitchAt's kinds; the last
    // one: spread by their operator) the line holds.
    int count(int kind) const { return m_counts[std::size_t(kind)]; }
    // No less than pitchAt gives at gap `at`, found without reading the gaps
    // near it: a gap wider than this by a word break parts words whatever
    // its neighbours, as word gaps do in text set without letter spacing.
    double pitchAtMost(std::size_t at) const;

    static constexpr int kinds = 5;

private:
    // The two largest of some values, so that one of them can leave itself out.
    struct Largest {
        double first = -INFINITY;
        double second = -INFINITY;
        void add(double value) {
            second = std::max(second, std::min(first, value));
            first = std::max(first, value);
        }
        double without(double value) const { return value == first ? second : first; }
    };
    // The gaps up to a gap that parts columns, or the line's end, which no
    // scan for samples passes: how many samples they hold, their widths and
    // their shares of the advance before them.
    struct Column {
        std::size_t end = 0; // the gap that parts it from the next, or the line's end
        int samples = 0;
        Largest widths;
        Largest shares;
    };

    std::span<const Gap> m_gaps;
    std::array<int, kinds> m_counts{};
    std::vector<Column> m_columns;
};

// The pitch that letter spacing adds at gap `at` of `line`, in ems: from the
// lower medians of the samples nearest to it on either side (between two
// letters, those between letters where two are near, inside a string first;
// else those inside a string, where two are near; for a gap a TJ array's
// number sets, those inside a string only up to a wider gap), as a pitch and
// as a share of the advance before each gap, itself left out so that a lone
// wide gap among tight ones stays a gap, as long as at least two samples are near
// (else of the gaps its operator spreads, or of itself and the one sample
// near). Where none of these is near, as for a pair set far from the rest of
// its line, the pitch of the line (linePitch, the gap left out), else of
// `lineBefore`, the line drawn before it in the same font and size (a short
// word wrapped onto a line of its own); 0 where there is no such evidence.
// Never below 0: text set tighter than its advances parts at gaps of its own.
double pitchAt(const Line &line, std::size_t at, std::span<const Gap> lineBefore = {});

// The pitch of a whole line, from the lower median of the samples of the
// kind pitchAt would read at a gap like `like` (between letters or not),
// gap `leaveOut` left out; none where fewer than two are found.
std::optional<double> linePitch(std::span<const Gap> gaps, const Gap &like,
                                std::size_t leaveOut = SIZE_MAX);

// Whether a gap `width` wide parts two words where the pitch is `pitch`.
inline bool parts(double width, double pitch) {
    return width - pitch > wordBreak;
}
// Whether gap `at` parts two words: a gap no wider than wordBreak never does,
// and one far wider than any pitch of its line always does, which spares most
// gaps the pitch; one placed apart takes less (placedBreak).
inline bool partsAt(const Line &line, std::size_t at, std::span<const Gap> lineBefore = {}) {
    const std::span<const Gap> gaps = line.gaps();
    if (gaps[at].width <= wordBreak)
        return false;
    if (parts(gaps[at].width, line.pitchAtMost(at)))
        return true;
    const double pitch = pitchAt(line, at, lineBefore);
    const bool placedApart = gaps[at].placed && at > 0 && !gaps[at - 1].placed;
    return parts(gaps[at].width, pitch) || (placedApart && gaps[at].width - pitch > placedBreak);
}

// Whether a character the same as the one before, `delta` ems further along
// the text and `across` ems off its baseline, is a copy drawn over it (fake
// bold, a shadow): it lies at the same place within a small share of the
// wider of their advances, `widthBefore` and `width` ems, so that two
// neighbours are never taken for one, whatever their widths.
bool isCopy(double delta, double across, double widthBefore, double width);

} // namespace LetterPitch
} // namespace tamberlode
