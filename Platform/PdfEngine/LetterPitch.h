#pragma once

#include <span>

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
    // Between two letters or digits with nothing between them: such gaps show
    // the pitch that letter spacing adds. Dots of a leader do not.
    bool sample = false;
    // Inside one text operator that sets more than this one gap: its spacing
    // was meant for all of them, so the gap itself counts as a sample when
    // few others are near. A Tc that sets one gap apart is a gap.
    bool spreadByOperator = false;
};

// Letter spacing goes up to this pitch; gaps set wider apart than this (or
// tighter than its negative) are words set apart.
constexpr double maxPitch = 0.5;
// A gap wider than the pitch by more than this parts two words.
constexpr double wordBreak = 0.1;
// The pitch at a gap is read from this many samples on either side of it.
constexpr int reach = 3;

// The pitch that letter spacing adds at gap `at` of `gaps`: the lower median
// of the samples nearest to it on either side, itself left out so that a
// lone wide gap among tight ones stays a gap, as long as at least two
// samples are near; 0 where there is no such evidence or the pitch is
// beyond maxPitch.
double pitchAt(std::span<const Gap> gaps, std::size_t at);

// Whether a gap `width` wide parts two words where the pitch is `pitch`.
inline bool parts(double width, double pitch) {
    return width - pitch > wordBreak;
}

// Whether a character the same as the one before, `delta` ems further along
// the text and `across` ems off its baseline, is a copy drawn over it (fake
// bold, a shadow): it lies at the same place within a small share of the
// wider of their advances, `widthBefore` and `width` ems, so that two
// neighbours are never taken for one, whatever their widths.
bool isCopy(double delta, double across, double widthBefore, double width);

} // namespace LetterPitch
} // namespace tamberlode
