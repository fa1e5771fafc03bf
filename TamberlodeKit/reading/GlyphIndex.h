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
    // Boxes of one cell form a chain through `m_entries`.
    struct Entry {
        QRectF box;
        int next;
    };
    struct PerText {
        std::vector<QRectF> all;  // every kept box, for the rare huge query
        std::vector<QRectF> wide; // boxes too large to bucket
        double maxWidth = 0;      // of the bucketed boxes
    };

    // The cells a box spans, or false when they are too many to visit.
    static bool cellRange(double min, double max, qint64 &first, qint64 &last);
    bool hasDuplicate(int text, const QRectF &box) const;
    void insert(int text, const QRectF &box);

    QHash<QString, int> m_textIds;
    std::vector<PerText> m_perText;
    // Each bucketed box lies in the one cell holding its centre.
    std::unordered_map<CellKey, int, CellHash> m_cells; // first entry of each cell
    std::vector<Entry> m_entries;
};

} // namespace tamberlode
