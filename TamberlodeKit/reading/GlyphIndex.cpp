#include "TamberlodeKit/reading/GlyphIndex.h"

#include <cmath>

namespace tamberlode {

namespace {
constexpr double cellSize = 16.0;  // points; a body-text glyph spans one or two cells
constexpr qint64 maxCellSpan = 64; // larger boxes are checked one by one
constexpr double coordinateLimit = 1e9;
// A glyph drawn again (fake bold, shadow) lands within a fraction of its own
// size; neighbouring letters overlap less than this share of their width.
constexpr double duplicateCentreShare = 0.4;  // of the smaller height
constexpr double duplicateOverlapShare = 0.3; // of the narrower width

double centreY(const QRectF &r) {
    return r.y() + r.height() / 2;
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

bool GlyphIndex::cellRange(double min, double max, qint64 &first, qint64 &last) {
    if (!(min > -coordinateLimit && max < coordinateLimit))
        return false;
    first = qint64(std::floor(min / cellSize));
    last = qint64(std::floor(max / cellSize));
    return last - first < maxCellSpan;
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

bool GlyphIndex::hasDuplicate(int text, const QRectF &box) const {
    const PerText &perText = m_perText[size_t(text)];
    const auto anyDuplicate = [&](const std::vector<QRectF> &boxes) {
        return std::any_of(boxes.begin(), boxes.end(),
                           [&](const QRectF &kept) { return isDuplicate(kept, box); });
    };

    // A duplicate overlaps the box horizontally, so its centre lies within
    // half its width of the box's sides, and its centre is within the
    // duplicate share of the box's height of the box's centre: only those
    // cells matter.
    const double reachX = perText.maxWidth / 2;
    const double reachY = duplicateCentreShare * box.height();
    qint64 x0, x1, y0, y1;
    if (!cellRange(box.left() - reachX, box.right() + reachX, x0, x1) ||
        !cellRange(centreY(box) - reachY, centreY(box) + reachY, y0, y1))
        return anyDuplicate(perText.all);

    if (anyDuplicate(perText.wide))
        return true;
    for (qint64 x = x0; x <= x1; ++x) {
        for (qint64 y = y0; y <= y1; ++y) {
            const auto cell = m_cells.find({text, x, y});
            for (int e = cell == m_cells.end() ? -1 : cell->second; e >= 0;
                 e = m_entries[size_t(e)].next) {
                if (isDuplicate(m_entries[size_t(e)].box, box))
                    return true;
            }
        }
    }
    return false;
}

void GlyphIndex::insert(int text, const QRectF &box) {
    PerText &perText = m_perText[size_t(text)];
    perText.all.push_back(box);

    qint64 x, y, unused;
    if (box.width() > maxCellSpan * cellSize ||
        !cellRange(box.center().x(), box.center().x(), x, unused) ||
        !cellRange(centreY(box), centreY(box), y, unused)) {
        perText.wide.push_back(box);
        return;
    }
    perText.maxWidth = std::max(perText.maxWidth, box.width());
    const auto [cell, added] = m_cells.try_emplace({text, x, y}, -1);
    m_entries.push_back({box, cell->second});
    cell->second = int(m_entries.size() - 1);
}

} // namespace tamberlode
