#pragma once

#include "TamberlodeKit/reading/GlyphIndex.h"
#include "TamberlodeKit/reading/GlyphTable.h"

#include <QtGlobal>

#include <vector>

namespace tamberlode {

// Drops the glyphs of a page that an earlier kept glyph with the same text
// overprints (GlyphIndex::isDuplicate), as comparing each with every earlier
// one would. The glyphs are bucketed into rows of the page first, and each is
// compared only with its neighbours by left edge in its own and the adjacent
// rows. A page with a row more crowded than `rowBound`, or with a box the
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
    struct Row {
        qsizetype begin; // into m_order
        qsizetype end;
        double maxWidth;
    };
    bool bucketRows(const GlyphTable &table);
    bool overprinted(const GlyphTable &table, int glyph) const;
    bool overprintedInRow(const GlyphTable &table, int glyph, const Row &row,
                          const GlyphKey *from) const;

    GlyphIndex m_index;
    std::vector<char> m_keep;         // per glyph, in drawing order
    std::vector<qint32> m_rowOf;      // per glyph, its row less m_firstRow
    std::vector<qsizetype> m_placeOf; // per glyph, its key's place in m_order
    std::vector<GlyphKey> m_order;    // by row, then by left edge
    std::vector<Row> m_rows;
    qint32 m_firstRow = 0;
    bool m_usedIndex = false;
};

} // namespace tamberlode
