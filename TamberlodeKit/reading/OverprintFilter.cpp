#include "TamberlodeKit/reading/OverprintFilter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamberlode {

namespace {
double centreY(const QRectF &r) {
    return r.y() + r.height() / 2;
}
} // namespace

void OverprintFilter::apply(GlyphTable &table) {
    std::vector<GlyphTable::Kept> &glyphs = table.glyphs;
    m_keep.assign(glyphs.size(), 1);
    m_usedIndex = !prepareRows(table);
    if (m_usedIndex) {
        m_index.clear();
        for (size_t i = 0; i < glyphs.size(); ++i)
            m_keep[i] = m_index.keep(table.textOf(glyphs[i]), glyphs[i].r);
    } else {
        // In drawing order, so that every earlier glyph is decided.
        for (size_t i = 0; i < glyphs.size(); ++i)
            m_keep[i] = !overprinted(table, int(i));
    }
    size_t kept = 0;
    for (size_t i = 0; i < glyphs.size(); ++i)
        if (m_keep[i])
            glyphs[kept++] = glyphs[i];
    glyphs.resize(kept);
}

bool OverprintFilter::prepareRows(const GlyphTable &table) {
    if (std::any_of(table.glyphs.begin(), table.glyphs.end(),
                    [](const GlyphTable::Kept &g) { return GlyphIndex::isOversized(g.r); }) ||
        !m_rows.bucket(table, rowBound))
        return false;
    m_extents.resize(size_t(m_rows.count()));
    for (qsizetype row = 0; row < m_rows.count(); ++row) {
        RowExtent extent{0, std::numeric_limits<double>::max(),
                         std::numeric_limits<double>::lowest()};
        for (const GlyphKey *k = m_rows.begin(row); k < m_rows.end(row); ++k) {
            extent.maxWidth = std::max(extent.maxWidth, table.glyphs[size_t(k->glyph)].r.width());
            extent.minCentre = std::min(extent.minCentre, k->centre);
            extent.maxCentre = std::max(extent.maxCentre, k->centre);
        }
        m_extents[size_t(row)] = extent;
    }
    m_rows.sortEachRow([](const GlyphKey &a, const GlyphKey &b) {
        return a.left != b.left ? a.left < b.left : a.glyph < b.glyph;
    });
    m_keyOf.resize(table.glyphs.size());
    for (const GlyphKey &k : m_rows.keys())
        m_keyOf[size_t(k.glyph)] = &k;
    return true;
}

bool OverprintFilter::overprinted(const GlyphTable &table, int glyph) const {
    const QRectF &box = table.glyphs[size_t(glyph)].r;
    // A duplicate's centre lies within the duplicate share of this box's
    // height; the slack covers rounding, and only ever adds a row to read.
    const double centre = centreY(box);
    const double reach = GlyphIndex::duplicateCentreShare * box.height();
    const double slack = 1e-6 * (1 + std::abs(centre));
    const double low = centre - reach - slack;
    const double high = centre + reach + slack;
    const qsizetype from = std::max(qsizetype(0), m_rows.rowOf(low));
    const qsizetype to = std::min(m_rows.count() - 1, m_rows.rowOf(high));
    const GlyphKey *own = m_keyOf[size_t(glyph)];
    for (qsizetype row = from; row <= to; ++row) {
        const RowExtent &extent = m_extents[size_t(row)];
        if (extent.maxCentre < low || extent.minCentre > high)
            continue;
        const bool isOwn = own >= m_rows.begin(row) && own < m_rows.end(row);
        const GlyphKey *start =
            isOwn ? own
                  : std::lower_bound(m_rows.begin(row), m_rows.end(row), box.left(),
                                     [](const GlyphKey &k, double x) { return k.left < x; });
        if (overprintedInRow(table, glyph, row, start))
            return true;
    }
    return false;
}

// Reads outward from `from` while a key's glyph may still overlap the box: to
// the right until a left edge passes the box's right edge, to the left until
// the row's widest glyph would end before the box's left edge.
bool OverprintFilter::overprintedInRow(const GlyphTable &table, int glyph, qsizetype row,
                                       const GlyphKey *from) const {
    const GlyphTable::Kept &g = table.glyphs[size_t(glyph)];
    const QStringView text = table.textOf(g);
    const auto copies = [&](const GlyphKey &k) {
        if (k.glyph >= glyph || !m_keep[size_t(k.glyph)])
            return false;
        const GlyphTable::Kept &earlier = table.glyphs[size_t(k.glyph)];
        const QStringView other = table.textOf(earlier);
        // Most neighbours differ in their first unit, compared inline first.
        const bool sameText =
            other.size() == text.size() && (text.isEmpty() || other[0] == text[0]) && other == text;
        return sameText && GlyphIndex::isDuplicate(earlier.r, g.r);
    };
    const GlyphKey *begin = m_rows.begin(row);
    const GlyphKey *end = m_rows.end(row);
    const double maxWidth = m_extents[size_t(row)].maxWidth;
    for (const GlyphKey *k = from; k < end && k->left <= g.r.right(); ++k)
        if (copies(*k))
            return true;
    for (const GlyphKey *k = from; k > begin && (k - 1)->left + maxWidth >= g.r.left();)
        if (copies(*--k))
            return true;
    return false;
}

} // namespace tamberlode
