#include "TamberlodeKit/reading/GlyphIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamberlode {

namespace {
constexpr double cellSize = 16.0; // points; a body-text glyph spans one or two cells
// Boxes larger than this either way go to the short list: no text a statement
// prints is set this large.
constexpr double oversizedSide = 8 * cellSize;
// A test wider than this many cells reads the boxes of its rows instead.
constexpr qint64 maxCellSpan = 64;
// Centres beyond this are not bucketed, so cell numbers stay far from overflow.
constexpr double coordinateLimit = 1e9;
// The key of a row of cells in the map of chain heads: no cell has this x.
constexpr qint64 rowKey = std::numeric_limits<qint64>::min();
// A glyph drawn again (fake bold, shadow) lands within a fraction of its own
// size; neighbouring letters overlap less than this share of their width.
constexpr double duplicateCentreShare = 0.4;  // of the smaller height
constexpr double duplicateOverlapShare = 0.3; // of the narrower width

double centreY(const QRectF &r) {
    return r.y() + r.height() / 2;
}

qint64 cellOf(double coordinate) {
    return qint64(std::floor(coordinate / cellSize));
}
} // namespace

size_t GlyphIndex::CellHash::operator()(const CellKey &k) const noexcept {
    // splitmix64 over the three parts, so neighbouring cells spread evenly.
    quint64 h = quint64(k.x) * 0x9e3779b97f4a7c15ULL ^ quint64(k.y) * 0xc2b2ae3d27d4eb4fULL ^
                quint64(k.text) * 0x165667b19e3779f9ULL;
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ULL;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebULL;
    return size_t(h ^ (h >> 31));
}

bool GlyphIndex::isDuplicate(const QRectF &kept, const QRectF &box) {
    const double minHeight = std::min(kept.height(), box.height());
    const double minWidth = std::min(kept.width(), box.width());
    const double overlap = std::min(kept.right(), box.right()) - std::max(kept.left(), box.left());
    return std::abs(centreY(kept) - centreY(box)) < duplicateCentreShare * minHeight &&
           overlap >= duplicateOverlapShare * minWidth;
}

bool GlyphIndex::cellSpan(double min, double max, CellSpan &span) {
    if (max < -coordinateLimit || min > coordinateLimit)
        return false;
    span = {cellOf(std::max(min, -coordinateLimit)), cellOf(std::min(max, coordinateLimit))};
    return true;
}

bool GlyphIndex::isOversized(const QRectF &box) {
    return box.width() > oversizedSide || box.height() > oversizedSide ||
           !(std::abs(box.center().x()) < coordinateLimit) ||
           !(std::abs(centreY(box)) < coordinateLimit);
}

bool GlyphIndex::keep(const QString &text, const QRectF &box) {
    auto id = m_textIds.constFind(text);
    if (id == m_textIds.cend()) {
        id = m_textIds.insert(text, int(m_perText.size()));
        m_perText.emplace_back();
    } else if (hasDuplicate(*id, box)) {
        return false;
    }
    insert(*id, box);
    return true;
}

bool GlyphIndex::chainHasDuplicate(const CellKey &key, bool row, const QRectF &box) const {
    const auto head = m_heads.find(key);
    for (int e = head == m_heads.end() ? -1 : head->second; e >= 0;) {
        const Entry &entry = m_entries[size_t(e)];
        if (isDuplicate(entry.box, box))
            return true;
        e = row ? entry.nextInRow : entry.nextInCell;
    }
    return false;
}

bool GlyphIndex::hasDuplicate(int text, const QRectF &box) const {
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
    for (qint64 y = ys.first; y <= ys.last; ++y) {
        if (byRow) {
            if (chainHasDuplicate({text, rowKey, y}, true, box))
                return true;
            continue;
        }
        for (qint64 x = xs.first; x <= xs.last; ++x)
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
    const qint64 y = cellOf(centreY(box));
    // References to the map's values outlive a rehash.
    int &cell = m_heads.try_emplace({text, cellOf(box.center().x()), y}, -1).first->second;
    int &row = m_heads.try_emplace({text, rowKey, y}, -1).first->second;
    m_entries.push_back({box, cell, row});
    cell = row = int(m_entries.size() - 1);
}

} // namespace tamberlode
