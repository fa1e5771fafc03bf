#include "TamberlodeKit/reading/GlyphTable.h"

#include <algorithm>
#include <cmath>

namespace tamberlode {

void sortByLeft(GlyphKey *begin, GlyphKey *end) {
    const auto byLeft = [](const GlyphKey &a, const GlyphKey &b) { return a.left < b.left; };
    if (std::is_sorted(begin, end, byLeft))
        return;
    if (end - begin > insertionLimit)
        std::stable_sort(begin, end, byLeft);
    else
        insertionSort(begin, end, byLeft);
}

namespace {
// Centres beyond this are no page's, and their row numbers would overflow.
constexpr double centreLimit = 1e9;
// Rows spread wider than this many times the glyph count would make the
// buckets cost more than the glyphs.
constexpr qint64 rowsPerGlyph = 4;
constexpr qint64 spareRows = 1024;

double centreOf(const QRectF &r) {
    return r.y() + r.height() / 2;
}
} // namespace

bool GlyphRows::bucket(const GlyphTable &table, qsizetype rowBound) {
    const std::vector<GlyphTable::Kept> &glyphs = table.glyphs;
    if (glyphs.empty()) {
        noRows();
        return true;
    }
    m_bandOf.resize(glyphs.size());
    qint64 top = std::numeric_limits<qint64>::max();
    qint64 bottom = std::numeric_limits<qint64>::min();
    bool ordered = true;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const double centre = centreOf(glyphs[i].r);
        if (!(std::abs(centre) < centreLimit))
            return noRows();
        // Within the centre limit a band fits 32 bits.
        m_bandOf[i] = qint32(bandOf(centre));
        ordered = ordered && m_bandOf[i] >= bottom;
        top = std::min<qint64>(top, m_bandOf[i]);
        bottom = std::max<qint64>(bottom, m_bandOf[i]);
    }
    m_first = top;
    const qint64 rows = bottom - m_first + 1;
    if (rows > qint64(glyphs.size()) * rowsPerGlyph + spareRows)
        return noRows();
    m_keys.resize(glyphs.size());
    if (ordered)
        return bucketInOrder(table, rowBound);

    // Count, then place: a bucket sort on the row, keeping table order.
    m_starts.assign(size_t(rows) + 1, 0);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (++m_starts[size_t(m_bandOf[i] - m_first) + 1] > rowBound)
            return noRows();
    }
    for (size_t row = 1; row < m_starts.size(); ++row)
        m_starts[row] += m_starts[row - 1];
    m_next.assign(m_starts.begin(), m_starts.end() - 1);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const QRectF &r = glyphs[i].r;
        m_keys[size_t(m_next[size_t(m_bandOf[i] - m_first)]++)] = {centreOf(r), r.left(), int(i)};
    }
    return true;
}

bool GlyphRows::noRows() {
    m_keys.clear();
    m_starts.assign(1, 0);
    return false;
}

// Drawn top to bottom, as most pages are, the glyphs are in row order already:
// each row is a run of the table.
bool GlyphRows::bucketInOrder(const GlyphTable &table, qsizetype rowBound) {
    const std::vector<GlyphTable::Kept> &glyphs = table.glyphs;
    m_starts.assign(size_t(m_bandOf.back() - m_first) + 2, qsizetype(glyphs.size()));
    m_starts[0] = 0;
    size_t row = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        for (const auto own = size_t(m_bandOf[i] - m_first); row < own;)
            m_starts[++row] = qsizetype(i);
        if (qsizetype(i) - m_starts[row] >= rowBound)
            return noRows();
        const QRectF &r = glyphs[i].r;
        m_keys[i] = {centreOf(r), r.left(), int(i)};
    }
    return true;
}

void GlyphRows::renumber(const std::vector<int> &newIndex) {
    size_t kept = 0;
    size_t from = 0;
    for (size_t row = 0; row + 1 < m_starts.size(); ++row) {
        const auto end = size_t(m_starts[row + 1]);
        m_starts[row] = qsizetype(kept);
        for (size_t k = from; k < end; ++k) {
            const int glyph = newIndex[size_t(m_keys[k].glyph)];
            if (glyph >= 0) {
                m_keys[kept] = m_keys[k];
                m_keys[kept++].glyph = glyph;
            }
        }
        from = end;
    }
    m_starts.back() = qsizetype(kept);
    m_keys.resize(kept);
}

} // namespace tamberlode
