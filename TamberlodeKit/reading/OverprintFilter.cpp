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

bool OverprintFilter::apply(GlyphTable &table, GlyphRows &rows) {
    std::vector<GlyphTable::Kept> &glyphs = table.glyphs;
    m_verdicts.assign(glyphs.size(), kept);
    const bool byRows = prepareRows(table, rows);
    bool anyDropped = false;
    if (byRows) {
        // In drawing order, so that every earlier glyph is decided.
        for (size_t i = 0; i < glyphs.size(); ++i) {
            if (m_verdicts[i] == suspect) {
                m_verdicts[i] = overprinted(table, rows, int(i)) ? dropped : kept;
                anyDropped = anyDropped || m_verdicts[i] == dropped;
            }
        }
    } else {
        m_index.clear();
        for (size_t i = 0; i < glyphs.size(); ++i) {
            m_verdicts[i] = m_index.keep(table.textOf(glyphs[i]), glyphs[i].r) ? kept : dropped;
            anyDropped = anyDropped || m_verdicts[i] == dropped;
        }
    }
    if (!anyDropped)
        return byRows;
    m_newIndex.resize(glyphs.size());
    int count = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        m_newIndex[i] = m_verdicts[i] == kept ? count : -1;
        if (m_verdicts[i] == kept)
            glyphs[size_t(count++)] = glyphs[i];
    }
    glyphs.resize(size_t(count));
    if (byRows)
        rows.renumber(m_newIndex);
    return byRows;
}

// A duplicate's centre lies within the duplicate share of the height of the
// boxes; the slack covers rounding, and only ever widens the span.
OverprintFilter::CentreSpan OverprintFilter::reachOf(double minCentre, double maxCentre,
                                                     double height) {
    const double reach = GlyphIndex::duplicateCentreShare * height;
    const double slack = 1e-6 * (1 + std::max(std::abs(minCentre), std::abs(maxCentre)));
    return {minCentre - reach - slack, maxCentre + reach + slack};
}

// Calls `visit` with each row other than `own` that holds a centre within
// `span`, until one returns true.
template <typename Visit>
bool OverprintFilter::anyOtherRow(const GlyphRows &rows, CentreSpan span, qsizetype own,
                                  Visit visit) const {
    const qsizetype from = std::max(qsizetype(0), rows.rowOf(span.low));
    const qsizetype to = std::min(rows.count() - 1, rows.rowOf(span.high));
    for (qsizetype row = from; row <= to; ++row) {
        const RowExtent &extent = m_extents[size_t(row)];
        if (row != own && extent.maxCentre >= span.low && extent.minCentre <= span.high &&
            visit(row))
            return true;
    }
    return false;
}

bool OverprintFilter::prepareRows(const GlyphTable &table, GlyphRows &rows) {
    const std::vector<GlyphTable::Kept> &glyphs = table.glyphs;
    if (!rows.bucket(table, rowBound))
        return false;
    rows.sortEachRow([](const GlyphKey &a, const GlyphKey &b) {
        return a.left != b.left ? a.left < b.left : a.glyph < b.glyph;
    });
    m_extents.resize(size_t(rows.count()));
    m_reach.resize(rows.keys().size());
    m_placeOf.resize(glyphs.size());
    const GlyphKey *const keys = rows.keys().data();
    for (qsizetype row = 0; row < rows.count(); ++row) {
        RowExtent extent{std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                         0, false};
        // The row is sorted by left edge: a key is overlapped only when a key
        // before it reaches past its left edge or the next starts before its
        // right edge.
        double reach = std::numeric_limits<double>::lowest();
        const GlyphKey *const end = rows.end(row);
        for (const GlyphKey *k = rows.begin(row); k < end; ++k) {
            const QRectF &r = glyphs[size_t(k->glyph)].r;
            if (!fitsRows(r))
                return false;
            extent.minCentre = std::min(extent.minCentre, k->centre);
            extent.maxCentre = std::max(extent.maxCentre, k->centre);
            extent.maxHeight = std::max(extent.maxHeight, r.height());
            if (reach > k->left || (k + 1 < end && (k + 1)->left < r.right()))
                m_verdicts[size_t(k->glyph)] = suspect;
            reach = std::max(reach, r.right());
            m_reach[size_t(k - keys)] = reach;
            m_placeOf[size_t(k->glyph)] = {int(k - keys), int(row)};
        }
        m_extents[size_t(row)] = extent;
    }
    // Every glyph of a row whose centres reach those of another is a suspect.
    for (qsizetype row = 0; row < rows.count(); ++row) {
        RowExtent &extent = m_extents[size_t(row)];
        if (rows.begin(row) == rows.end(row))
            continue;
        extent.reachesOthers =
            anyOtherRow(rows, reachOf(extent.minCentre, extent.maxCentre, extent.maxHeight), row,
                        [](qsizetype) { return true; });
        if (extent.reachesOthers)
            for (const GlyphKey *k = rows.begin(row); k < rows.end(row); ++k)
                m_verdicts[size_t(k->glyph)] = suspect;
    }
    return true;
}

bool OverprintFilter::overprinted(const GlyphTable &table, const GlyphRows &rows, int glyph) const {
    const QRectF &box = table.glyphs[size_t(glyph)].r;
    const Place place = m_placeOf[size_t(glyph)];
    if (overprintedNear(table, rows, glyph, place.row, rows.keys().data() + place.key))
        return true;
    if (!m_extents[size_t(place.row)].reachesOthers)
        return false;
    const double centre = centreY(box);
    return anyOtherRow(rows, reachOf(centre, centre, box.height()), place.row, [&](qsizetype row) {
        const GlyphKey *start =
            std::lower_bound(rows.begin(row), rows.end(row), box.left(),
                             [](const GlyphKey &k, double x) { return k.left < x; });
        return overprintedNear(table, rows, glyph, row, start);
    });
}

// Reads the keys of `row` outward from `at`: to the right until a left edge
// reaches the box's right edge, to the left until no key before ends after
// the box's left edge. Any duplicate overlaps the box, so it lies within;
// the glyph's own key, at `at` in its own row, is skipped as a later glyph.
bool OverprintFilter::overprintedNear(const GlyphTable &table, const GlyphRows &rows, int glyph,
                                      qsizetype row, const GlyphKey *at) const {
    const GlyphTable::Kept &g = table.glyphs[size_t(glyph)];
    const auto copies = [&](const GlyphKey &k) {
        if (k.glyph >= glyph || m_verdicts[size_t(k.glyph)] != kept)
            return false;
        const GlyphTable::Kept &earlier = table.glyphs[size_t(k.glyph)];
        const QStringView text = table.textOf(g);
        const QStringView other = table.textOf(earlier);
        // Most neighbours differ in their first unit, compared inline first.
        const bool sameText =
            other.size() == text.size() && (text.isEmpty() || other[0] == text[0]) && other == text;
        return sameText && GlyphIndex::isDuplicate(earlier.r, g.r);
    };
    const GlyphKey *const keys = rows.keys().data();
    const GlyphKey *const begin = rows.begin(row);
    const GlyphKey *const end = rows.end(row);
    for (const GlyphKey *k = at; k < end && k->left < g.r.right(); ++k)
        if (copies(*k))
            return true;
    for (const GlyphKey *k = at; k > begin && m_reach[size_t(k - 1 - keys)] > g.r.left();)
        if (copies(*--k))
            return true;
    return false;
}

} // namespace tamberlode
