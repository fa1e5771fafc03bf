#include "TamberlodeKit/reading/OverprintFilter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamberlode {

namespace {
// Points; a body-text line fills one row or two, and a duplicate lies within
// 0.4 of its height, so most tests read one row.
constexpr double rowHeight = 16.0;
// Rows spread wider than this many times the glyph count (glyphs far off the
// page) would make the buckets cost more than the glyphs.
constexpr qint64 rowsPerGlyph = 4;
constexpr qint64 spareRows = 1024;

double centreY(const QRectF &r) {
    return r.y() + r.height() / 2;
}

// Not oversized, so the centre is within GlyphIndex's coordinate limit.
qint32 rowOf(double y) {
    return qint32(std::floor(y / rowHeight));
}
} // namespace

void OverprintFilter::apply(GlyphTable &table) {
    std::vector<GlyphTable::Kept> &glyphs = table.glyphs;
    m_keep.assign(glyphs.size(), 1);
    m_usedIndex = !bucketRows(table);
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

bool OverprintFilter::bucketRows(const GlyphTable &table) {
    const std::vector<GlyphTable::Kept> &glyphs = table.glyphs;
    m_rows.clear();
    if (glyphs.empty())
        return true;
    qint32 first = std::numeric_limits<qint32>::max();
    qint32 last = std::numeric_limits<qint32>::min();
    for (const GlyphTable::Kept &g : glyphs) {
        if (GlyphIndex::isOversized(g.r))
            return false;
        const qint32 row = rowOf(centreY(g.r));
        first = std::min(first, row);
        last = std::max(last, row);
    }
    const qint64 rowCount = qint64(last) - first + 1;
    if (rowCount > qint64(glyphs.size()) * rowsPerGlyph + spareRows)
        return false;

    // A bucket sort on the row: count, place, then sort each row by left edge.
    m_firstRow = first;
    m_rowOf.resize(glyphs.size());
    m_rows.assign(size_t(rowCount), Row{0, 0, 0});
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const qint32 row = rowOf(centreY(glyphs[i].r)) - first;
        m_rowOf[i] = row;
        Row &r = m_rows[size_t(row)];
        if (++r.end > rowBound)
            return false;
        r.maxWidth = std::max(r.maxWidth, glyphs[i].r.width());
    }
    qsizetype start = 0;
    for (Row &r : m_rows) {
        const qsizetype count = r.end;
        r.begin = r.end = start;
        start += count;
    }
    m_order.resize(glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const QRectF &box = glyphs[i].r;
        m_order[size_t(m_rows[size_t(m_rowOf[i])].end++)] = {centreY(box), box.left(), int(i)};
    }
    m_placeOf.resize(glyphs.size());
    for (const Row &r : m_rows) {
        sortByLeft(m_order.data() + r.begin, m_order.data() + r.end);
        for (qsizetype k = r.begin; k < r.end; ++k)
            m_placeOf[size_t(m_order[size_t(k)].glyph)] = k;
    }
    return true;
}

bool OverprintFilter::overprinted(const GlyphTable &table, int glyph) const {
    const QRectF &box = table.glyphs[size_t(glyph)].r;
    // A duplicate's centre lies within the duplicate share of this box's
    // height; the slack covers rounding, and only ever adds a row to read.
    const double centre = centreY(box);
    const double reach = GlyphIndex::duplicateCentreShare * box.height();
    const double slack = 1e-6 * (1 + std::abs(centre));
    const qint64 last = qint64(m_rows.size()) - 1;
    const qint64 from = std::max<qint64>(0, qint64(rowOf(centre - reach - slack)) - m_firstRow);
    const qint64 to = std::min<qint64>(last, qint64(rowOf(centre + reach + slack)) - m_firstRow);
    const qint32 own = m_rowOf[size_t(glyph)];
    for (qint64 r = from; r <= to; ++r) {
        const Row &row = m_rows[size_t(r)];
        const GlyphKey *begin = m_order.data() + row.begin;
        const GlyphKey *end = m_order.data() + row.end;
        const GlyphKey *start =
            r == own ? m_order.data() + m_placeOf[size_t(glyph)]
                     : std::lower_bound(begin, end, box.left(),
                                        [](const GlyphKey &k, double x) { return k.left < x; });
        if (overprintedInRow(table, glyph, row, start))
            return true;
    }
    return false;
}

// Reads outward from `from` while a key's glyph may still overlap the box: to
// the right until a left edge passes the box's right edge, to the left until
// the row's widest glyph would end before the box's left edge.
bool OverprintFilter::overprintedInRow(const GlyphTable &table, int glyph, const Row &row,
                                       const GlyphKey *from) const {
    const GlyphTable::Kept &g = table.glyphs[size_t(glyph)];
    const QStringView text = table.textOf(g);
    const auto copies = [&](const GlyphKey &k) {
        if (k.glyph >= glyph || !m_keep[size_t(k.glyph)])
            return false;
        const GlyphTable::Kept &earlier = table.glyphs[size_t(k.glyph)];
        return table.textOf(earlier) == text && GlyphIndex::isDuplicate(earlier.r, g.r);
    };
    const GlyphKey *begin = m_order.data() + row.begin;
    const GlyphKey *end = m_order.data() + row.end;
    for (const GlyphKey *k = from; k < end && k->left <= g.r.right(); ++k)
        if (copies(*k))
            return true;
    for (const GlyphKey *k = from; k > begin && (k - 1)->left + row.maxWidth >= g.r.left();)
        if (copies(*--k))
            return true;
    return false;
}

} // namespace tamberlode
