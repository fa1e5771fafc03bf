/*
 * Sorts pairs of row id and position by id once, then answers each lookup by binary search. The
 * positions are those at construction, so a changed row list needs a new object.
 */
#include "TamberlodeKit/review/RowPositions.h"

#include <algorithm>

namespace tamberlode {

RowPositions::RowPositions(const ReviewRows &rows) {
    m_entries.reserve(rows.size());
    qsizetype position = 0;
    for (const ReviewRow &row : rows)
        m_entries.append({row.id, position++});
    std::sort(m_entries.begin(), m_entries.end(),
              [](const Entry &a, const Entry &b) { return a.id < b.id; });
}

std::optional<qsizetype> RowPositions::find(const QUuid &id) const {
    const auto found = std::partition_point(m_entries.cbegin(), m_entries.cend(),
                                            [&](const Entry &entry) { return entry.id < id; });
    // The search stops at the first id not below the wanted one, which may be a larger id or the
    // end.
    if (found == m_entries.cend() || found->id != id)
        return std::nullopt;
    return found->position;
}

} // namespace tamberlode
