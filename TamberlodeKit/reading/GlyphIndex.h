#pragma once

#include <QHash>
#include <QRectF>
#include <QString>

#include <unordered_map>
#include <vector>

namespace tamberlode {

// The glyphs kept so far on a page, bucketed by text and position so that the
// overprint test looks only at nearby glyphs with the same text. A page of a
// million copies of one character then costs about one lookup per character.
//
// Only boxes of body-text size are bucketed; a box larger than that (a
// character drawn hundreds of points wide) goes to a short list of its text
// that every test reads, so one such box never widens the search for the
// glyphs after it and the cost stays linear whatever the sizes.
class GlyphIndex {
public:
    // Keeps the glyph unless an already kept glyph with the same text
    // overprints it; true when it was kept.
    bool keep(const QString &text, const QRectF &box);

    static bool isDuplicate(const QRectF &kept, const QRectF &box);

private:
    struct CellKey {
        int text;
        qint64 x;
        qint64 y;
        friend bool operator==(const CellKey &, const CellKey &) = default;
    };
    struct CellHash {
        size_t operator()(const CellKey &k) const noexcept;
    };
    // Each bucketed box is in two chains through `m_entries`: that of the cell
    // holding its centre, and that of the row of cells holding it.
    struct Entry {
        QRectF box;
        int nextInCell;
        int nextInRow;
    };
    struct PerText {
        std::vector<QRectF> oversized; // boxes too large to bucket
        double maxWidth = 0;           // of the bucketed boxes
        double maxHeight = 0;
    };
    // The cells from `min` to `max`, cut to the bucketed area; false when none.
    struct CellSpan {
        qint64 first;
        qint64 last;
    };
    static bool cellSpan(double min, double max, CellSpan &span);
    static bool isOversized(const QRectF &box);
    bool chainHasDuplicate(const CellKey &key, bool row, const QRectF &box) const;
    bool hasDuplicate(int text, const QRectF &box) const;
    void insert(int text, const QRectF &box);

    QHash<QString, int> m_textIds;
    std::vector<PerText> m_perText;
    // First entry of each cell, and of each row under the key with x `rowKey`.
    std::unordered_map<CellKey, int, CellHash> m_heads;
    std::vector<Entry> m_entries;
};

} // namespace tamberlode
