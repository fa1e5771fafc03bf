#pragma once

#include "TamberlodeKit/review/ReviewRows.h"

#include <QList>
#include <QUuid>

#include <optional>

namespace tamberlode {

// Where each row of a list of rows stands, found by the row's id. Made in
// one sort, which costs far less than as many inserts into a hash; copies
// share it.
class RowPositions {
public:
    RowPositions() = default;
    explicit RowPositions(const ReviewRows &rows);

    std::optional<qsizetype> find(const QUuid &id) const;
    qsizetype size() const { return m_entries.size(); }

    friend bool operator==(const RowPositions &, const RowPositions &) = default;

private:
    struct Entry {
        QUuid id;
        qsizetype position;
        friend bool operator==(const Entry &, const Entry &) = default;
    };
    QList<Entry> m_entries; // by id
};

} // namespace tamberlode
