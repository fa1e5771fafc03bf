#pragma once

#include "TamberlodeKit/reading/GlyphIndex.h"
#include "TamberlodeKit/reading/GlyphTable.h"

#include <QtGlobal>

#include <vector>

namespace tamberlode {

// Drops the glyphs of a page that an earlier kept glyph with the same text
// overprints (GlyphIndex::isDuplicate), as comparing each with every earlier
// one would. The glyphs are bucketed into rows first (GlyphRows), and each is
// compared only with its neighbours by left edge in the rows its centre may
// reach. A page with a row more crowded than `rowBound`, or with a box the
// rows cannot bound (GlyphIndex::isOversized), goes to the hash index instead,
// whose cost stays linear on such hostile pages. One per thread; it keeps its
// memory from page to page.
class OverprintFilter {
public:
    static constexpr qsizetype rowBound = 512;

    // Removes the overprinted copies from `table`, keeping the others in order.
    void apply(GlyphTable &table);
    // Whether the last page needed the hash index.
    bool usedIndex() const { return m_usedIndex; }

private:
    // What the test reads of a row besides its keys.
    struct RowExtent {
        double maxWidth;
        double minCentre;
        double maxCentre;
    };
    bool prepareRows(const GlyphTable &table);
    bool overprinted(const GlyphTable &table, int glyph) const;
    bool overprintedInRow(const GlyphTable &table, int glyph, qsizetype row,
                          const GlyphKey *from) const;

    GlyphRows m_rows;
    std::vector<RowExtent> m_extents;      // per row
    std::vector<const GlyphKey *> m_keyOf; // per glyph, its key in its row
    std::vector<char> m_keep;              // per glyph, in drawing order
    GlyphIndex m_index;
    bool m_usedIndex = false;
};

} // namespace tamberlode
