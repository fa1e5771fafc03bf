#pragma once

#include <QHash>
#include <QRectF>
#include <QString>
#include <QStringView>

#include <cmath>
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
    bool keep(QStringView text, const QRectF &box);
    // Forgets every glyph, keeping the memory for the next page.
    void clear();

    // A glyph drawn again (fake bold, shadow) lands within a small share of
    // its own width, so overlaps it by at least this share of it; neighbours,
    // even set closer than their width, overlap less.
    static constexpr double duplicateCentreShare = 0.4;  // of the smaller height
    static constexpr double duplicateOverlapShare = 0.7; // of the narrower width
    static bool isDuplicate(const QRectF &kept, const QRectF &box);
    // A box too large to bucket, or one far off any page.
    static bool isOversized(const QRectF &box) {
        return box.width() > oversizedSide || box.height() > oversizedSide ||
               !(std::abs(box.x() + box.width() / 2) < coordinateLimit) ||
               !(std::abs(box.y() + box.height() / 2) < coordinateLimit);
    }

private:
    static constexpr double cellSize = 16.0; // points; a body-text glyph spans one or two cells
    // Boxes larger than this either way go to the short list: no text a
    // statement prints is set this large.
    static constexpr double oversizedSide = 8 * cellSize;
    // Centres beyond this are not bucketed, so cell numbers stay far from
    // overflow.
    static constexpr double coordinateLimit = 1e9;

    struct CellKey {
        int text;
        qint32 x;
        qint32 y;
        friend bool operator==(const CellKey &, const CellKey &) = default;
    };
    // The first entry of the chain of one cell or row; open addressing over a
    // power-of-two array, so a lookup allocates nothing and reads one line.
    struct Slot {
        CellKey key;
        int head; // -1: the slot is free
    };
    // Each bucketed box is in the chain through `m_entries` of the cell holding
    // its centre and, once a test first reads rows, in that of the row of
    // cells holding it: most pages never need the rows.
    struct Entry {
        QRectF box;
        int text;
        int nextInCell;
        int nextInRow; // -1 until the rows are chained
    };
    struct PerText {
        std::vector<QRectF> oversized; // boxes too large to bucket
        double maxWidth = 0;           // of the bucketed boxes
        double maxHeight = 0;
    };
    // The cells from `min` to `max`, cut to the bucketed area; false when none.
    struct CellSpan {
        qint32 first;
        qint32 last;
    };
    static qint32 cellOf(double coordinate);
    static bool cellSpan(double min, double max, CellSpan &span);
    int textId(QStringView text);
    int headOf(const CellKey &key) const;
    int &headAt(const CellKey &key);
    void growSlots();
    bool chainHasDuplicate(const CellKey &key, bool row, const QRectF &box) const;
    bool hasDuplicate(int text, const QRectF &box);
    void insert(int text, const QRectF &box);
    void chainRow(int entry);
    void chainRows();

    // Text ids: of a basic-plane character by its code, of any other text by
    // the text itself.
    std::vector<int> m_basicIds; // 65,536 entries once a character is met, -1 when none
    std::vector<char16_t> m_basicUsed;
    QHash<QString, int> m_otherIds;
    std::vector<PerText> m_perText;
    std::vector<Slot> m_slots;
    qsizetype m_slotsUsed = 0;
    std::vector<Entry> m_entries;
    bool m_rowsChained = false;
};

} // namespace tamberlode
