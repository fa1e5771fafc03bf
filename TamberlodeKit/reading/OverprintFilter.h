#pragma once

#include "TamberlodeKit/reading/GlyphIndex.h"
#include "TamberlodeKit/reading/GlyphTable.h"

#include <QtGlobal>

#include <vector>

namespace tamberlode {

// Drops the glyphs of a page that an earlier kept glyph with the same text
// overprints (GlyphIndex::isDuplicate), as comparing each with every earlier
// one would. The glyphs are bucketed into rows first (GlyphRows), each row
// sorted by left edge, and each glyph is compared only with the keys around
// it that overlap it, in the rows its centre may reach. A duplicate overlaps
// by a share of its width, so a glyph that overlaps no other in its row, on
// a row whose centres reach no other, is kept without a test: most of a
// page. A page with a row more crowded than `rowBound`, or with a box the
// rows cannot bound (GlyphIndex::isOversized, or too thin for that share to
// be above zero), goes to the hash index instead, whose cost stays linear on
// such hostile pages. One per thread; it keeps its memory from page to page.
class OverprintFilter {
public:
    static constexpr qsizetype rowBound = 512;

    // Removes the overprinted copies from `table`, keeping the others in
    // order. True when the test went by rows: `rows` then holds the kept
    // glyphs, each row sorted by left edge and equal edges in table order.
    // False when the page needed the hash index; `rows` is then scratch.
    bool apply(GlyphTable &table, GlyphRows &rows);

private:
    // What is known of a glyph. A suspect has a glyph near enough to be a
    // copy of; the others are kept as they are.
    enum Verdict : char { dropped, kept, suspect };
    // Where a glyph's key lies.
    struct Place {
        int key; // among all keys
        int row;
    };
    // What the test reads of a row besides its keys.
    struct RowExtent {
        double minCentre;
        double maxCentre;
        double maxHeight;
        bool reachesOthers; // a centre of another row lies within the reach of one of its own
    };
    // The centres from `low` to `high`.
    struct CentreSpan {
        double low;
        double high;
    };
    // A box the rows hold: not oversized, and wide enough that the share of
    // its width a duplicate overlaps is above zero, so that boxes that only
    // touch are never compared.
    static bool fitsRows(const QRectF &box) {
        return !GlyphIndex::isOversized(box) && GlyphIndex::duplicateOverlapShare * box.width() > 0;
    }
    static CentreSpan reachOf(double minCentre, double maxCentre, double height);
    template <typename Visit>
    bool anyOtherRow(const GlyphRows &rows, CentreSpan span, qsizetype own, Visit visit) const;
    bool prepareRows(const GlyphTable &table, GlyphRows &rows);
    bool overprinted(const GlyphTable &table, const GlyphRows &rows, int glyph) const;
    bool overprintedNear(const GlyphTable &table, const GlyphRows &rows, int glyph, qsizetype row,
                         const GlyphKey *at) const;

    std::vector<RowExtent> m_extents; // per row
    std::vector<double> m_reach;      // per key: the largest right edge up to it in its row
    std::vector<Place> m_placeOf;     // per glyph
    std::vector<Verdict> m_verdicts;  // per glyph, in drawing order
    std::vector<int> m_newIndex;      // per glyph: its index once the copies are gone
    GlyphIndex m_index;
};

} // namespace tamberlode
