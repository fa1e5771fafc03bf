#pragma once

#include <QRectF>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

namespace tamberlode {

// The glyphs of a page: their texts one after another, and per glyph its box
// (top-left page coordinates) and where its text lies.
struct GlyphTable {
    struct Kept {
        QRectF r;
        int from;
        int length;
    };
    QString text;
    std::vector<Kept> glyphs;

    void clear() {
        text.resize(0); // keeps the buffer, unlike clear()
        glyphs.clear();
    }
    // A glyph's text always lies within `text`, so it is cut without checks.
    QStringView textOf(const Kept &g) const { return {text.constData() + g.from, g.length}; }
    void append(QStringView s, const QRectF &r) {
        glyphs.push_back({r, int(text.size()), int(s.size())});
        text += s;
    }
};

// What the sorts move: a glyph's place in the table with the values it is
// sorted by, instead of the glyph itself.
struct GlyphKey {
    double centre;
    double left;
    int glyph;
};

// Keys up to this many are sorted by insertion: a line's glyphs mostly come
// in order already, where insertion is linear.
constexpr std::ptrdiff_t insertionLimit = 64;

// Sorts by insertion, keeping the order of equal keys.
template <typename Less> void insertionSort(GlyphKey *first, GlyphKey *last, Less less) {
    if (first == last)
        return;
    for (GlyphKey *i = first + 1; i < last; ++i) {
        const GlyphKey key = *i;
        GlyphKey *j = i;
        for (; j > first && less(key, *(j - 1)); --j)
            *j = *(j - 1);
        *j = key;
    }
}

// Sorts the keys by left edge, keeping the order of equal ones.
void sortByLeft(GlyphKey *begin, GlyphKey *end);

// The glyphs of a table bucketed by the band of the page their centre lies
// in, one band `rowHeight` tall: a line of text fills one row. Rows come top
// to bottom, each holding its glyphs' keys in table order until sorted.
class GlyphRows {
public:
    static constexpr double rowHeight = 8.0;

    // False, with no rows, when the centres spread too far for buckets to
    // cost less than sorting (glyphs far off the page), or when a row would
    // hold more than `rowBound` glyphs.
    bool bucket(const GlyphTable &table,
                qsizetype rowBound = std::numeric_limits<qsizetype>::max());
    // Sorts the keys of each row with `less`. A row mostly holds one line
    // drawn left to right, in order already.
    template <typename Less> void sortEachRow(Less less);

    qsizetype count() const { return qsizetype(m_starts.size()) - 1; }
    GlyphKey *begin(qsizetype row) { return m_keys.data() + m_starts[size_t(row)]; }
    GlyphKey *end(qsizetype row) { return m_keys.data() + m_starts[size_t(row) + 1]; }
    const GlyphKey *begin(qsizetype row) const { return m_keys.data() + m_starts[size_t(row)]; }
    const GlyphKey *end(qsizetype row) const { return m_keys.data() + m_starts[size_t(row) + 1]; }
    // All keys, row after row.
    std::vector<GlyphKey> &keys() { return m_keys; }
    const std::vector<GlyphKey> &keys() const { return m_keys; }
    // The row of a centre, counted from the first row.
    qsizetype rowOf(double centre) const { return qsizetype(bandOf(centre) - m_first); }
    // Drops the keys of the glyphs whose new index is negative and gives the
    // others theirs, keeping the order of each row.
    void renumber(const std::vector<int> &newIndex);

private:
    bool bucketInOrder(const GlyphTable &table, qsizetype rowBound);
    // Leaves no rows and no keys; false, as bucketing that gives up returns.
    bool noRows();
    // The floor of centre / rowHeight, exact for the centres bucketed and
    // cheaper than std::floor.
    static qint64 bandOf(double centre) {
        const double band = centre / rowHeight;
        const auto truncated = qint64(band);
        return truncated - qint64(band < double(truncated));
    }

    std::vector<GlyphKey> m_keys;
    std::vector<qsizetype> m_starts; // per row, where its keys start; one more at the end
    std::vector<qsizetype> m_next;   // while placing: per row, where its next key goes
    std::vector<qint32> m_bandOf;    // while placing: per glyph, its band
    qint64 m_first = 0;
};

template <typename Less> void GlyphRows::sortEachRow(Less less) {
    for (qsizetype row = 0; row < count(); ++row) {
        GlyphKey *const first = begin(row);
        GlyphKey *const last = end(row);
        if (std::is_sorted(first, last, less))
            continue;
        if (last - first > insertionLimit)
            std::sort(first, last, less);
        else
            insertionSort(first, last, less);
    }
}

} // namespace tamberlode
