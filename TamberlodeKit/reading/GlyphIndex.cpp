#include "TamberlodeKit/reading/GlyphIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamberlode {

namespace {
// A test wider than this many cells reads the boxes of its rows instead.
constexpr qint64 maxCellSpan = 64;
// The key of a row of cells in the table of chain heads: no cell has this x.
constexpr qint32 rowKey = std::numeric_limits<qint32>::min();
// Slots of a fresh table, and the share of them in use that makes it grow.
constexpr size_t initialSlots = 1024;
constexpr qsizetype maxLoadPercent = 50;
// A table grown this large for one page is let go when the next page uses far
// less, so a hostile page does not make every later clear slow.
constexpr size_t keptSlots = 1 << 16;

double centreY(const QRectF &r) {
    return r.y() + r.height() / 2;
}

size_t hashOf(int text, qint32 x, qint32 y) {
    // splitmix64 over the three parts, so neighbouring cells spread evenly.
    quint64 h = quint64(quint32(x)) * 0x9e3779b97f4a7c15ULL ^
                quint64(quint32(y)) * 0xc2b2ae3d27d4eb4fULL ^
                quint64(quint32(text)) * 0x165667b19e3779f9ULL;
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ULL;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebULL;
    return size_t(h ^ (h >> 31));
}
} // namespace

bool GlyphIndex::isDuplicate(const QRectF &kept, const QRectF &box) {
    const double minHeight = std::min(kept.height(), box.height());
    const double minWidth = std::min(kept.width(), box.width());
    const double overlap = std::min(kept.right(), box.right()) - std::max(kept.left(), box.left());
    return std::abs(centreY(kept) - centreY(box)) < duplicateCentreShare * minHeight &&
           overlap >= duplicateOverlapShare * minWidth;
}

// Within the coordinate limit, so the cell number fits 32 bits.
qint32 GlyphIndex::cellOf(double coordinate) {
    return qint32(std::floor(coordinate / cellSize));
}

bool GlyphIndex::cellSpan(double min, double max, CellSpan &span) {
    if (max < -coordinateLimit || min > coordinateLimit)
        return false;
    span = {cellOf(std::max(min, -coordinateLimit)), cellOf(std::min(max, coordinateLimit))};
    return true;
}

int GlyphIndex::textId(QStringView text) {
    if (text.size() == 1) {
        if (m_basicIds.empty())
            m_basicIds.assign(size_t(1) << 16, -1);
        int &id = m_basicIds[text.front().unicode()];
        if (id < 0) {
            id = int(m_perText.size());
            m_perText.emplace_back();
            m_basicUsed.push_back(text.front().unicode());
        }
        return id;
    }
    auto id = m_otherIds.constFind(text.toString());
    if (id == m_otherIds.cend()) {
        id = m_otherIds.insert(text.toString(), int(m_perText.size()));
        m_perText.emplace_back();
    }
    return *id;
}

bool GlyphIndex::keep(QStringView text, const QRectF &box) {
    const qsizetype known = qsizetype(m_perText.size());
    const int id = textId(text);
    if (id < known && hasDuplicate(id, box))
        return false;
    insert(id, box);
    return true;
}

void GlyphIndex::clear() {
    for (char16_t c : m_basicUsed)
        m_basicIds[c] = -1;
    m_basicUsed.clear();
    m_otherIds.clear();
    m_perText.clear();
    m_entries.clear();
    m_rowsChained = false;
    if (m_slots.size() > keptSlots && size_t(m_slotsUsed) * 8 < m_slots.size())
        m_slots = std::vector<Slot>();
    else
        std::fill(m_slots.begin(), m_slots.end(), Slot{{}, -1});
    m_slotsUsed = 0;
}

int GlyphIndex::headOf(const CellKey &key) const {
    if (m_slots.empty())
        return -1;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hashOf(key.text, key.x, key.y) & mask;; i = (i + 1) & mask) {
        const Slot &slot = m_slots[i];
        if (slot.head < 0)
            return -1;
        if (slot.key == key)
            return slot.head;
    }
}

int &GlyphIndex::headAt(const CellKey &key) {
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hashOf(key.text, key.x, key.y) & mask;; i = (i + 1) & mask) {
        Slot &slot = m_slots[i];
        if (slot.head < 0) {
            // A free slot is claimed at once; its chain is still empty.
            slot.key = key;
            ++m_slotsUsed;
            return slot.head;
        }
        if (slot.key == key)
            return slot.head;
    }
}

void GlyphIndex::growSlots() {
    std::vector<Slot> old(std::max(initialSlots, m_slots.size() * 2), Slot{{}, -1});
    old.swap(m_slots);
    m_slotsUsed = 0;
    for (const Slot &slot : old)
        if (slot.head >= 0)
            headAt(slot.key) = slot.head;
}

bool GlyphIndex::chainHasDuplicate(const CellKey &key, bool row, const QRectF &box) const {
    for (int e = headOf(key); e >= 0;) {
        const Entry &entry = m_entries[size_t(e)];
        if (isDuplicate(entry.box, box))
            return true;
        e = row ? entry.nextInRow : entry.nextInCell;
    }
    return false;
}

bool GlyphIndex::hasDuplicate(int text, const QRectF &box) {
    const PerText &perText = m_perText[size_t(text)];
    if (std::any_of(perText.oversized.begin(), perText.oversized.end(),
                    [&](const QRectF &kept) { return isDuplicate(kept, box); }))
        return true;

    // A duplicate overlaps the box horizontally, so its centre lies within
    // half its width of the box's sides, and its centre is within the
    // duplicate share of the smaller height of the box's centre: only those
    // cells matter.
    const double reachX = perText.maxWidth / 2;
    const double reachY = duplicateCentreShare * std::min(box.height(), perText.maxHeight);
    CellSpan xs, ys;
    if (!cellSpan(box.left() - reachX, box.right() + reachX, xs) ||
        !cellSpan(centreY(box) - reachY, centreY(box) + reachY, ys))
        return false;
    const bool byRow = xs.last - xs.first >= maxCellSpan;
    if (byRow && !m_rowsChained)
        chainRows();
    for (qint32 y = ys.first; y <= ys.last; ++y) {
        if (byRow) {
            if (chainHasDuplicate({text, rowKey, y}, true, box))
                return true;
            continue;
        }
        for (qint32 x = xs.first; x <= xs.last; ++x)
            if (chainHasDuplicate({text, x, y}, false, box))
                return true;
    }
    return false;
}

void GlyphIndex::insert(int text, const QRectF &box) {
    PerText &perText = m_perText[size_t(text)];
    if (isOversized(box)) {
        perText.oversized.push_back(box);
        return;
    }
    perText.maxWidth = std::max(perText.maxWidth, box.width());
    perText.maxHeight = std::max(perText.maxHeight, box.height());
    // Room for both heads first, so that neither claim moves the other.
    if ((m_slotsUsed + 2) * 100 > qsizetype(m_slots.size()) * maxLoadPercent)
        growSlots();
    const int entry = int(m_entries.size());
    int &cell = headAt({text, cellOf(box.center().x()), cellOf(centreY(box))});
    m_entries.push_back({box, text, cell, -1});
    cell = entry;
    if (m_rowsChained)
        chainRow(entry);
}

void GlyphIndex::chainRow(int entry) {
    Entry &e = m_entries[size_t(entry)];
    int &row = headAt({e.text, rowKey, cellOf(centreY(e.box))});
    e.nextInRow = row;
    row = entry;
}

void GlyphIndex::chainRows() {
    m_rowsChained = true;
    for (int entry = 0; entry < int(m_entries.size()); ++entry) {
        if ((m_slotsUsed + 1) * 100 > qsizetype(m_slots.size()) * maxLoadPercent)
            growSlots();
        chainRow(entry);
    }
}

} // namespace tamberlode
