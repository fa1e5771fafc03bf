#pragma once

#include "ZuzaZereZaz/MoreAppsEntry.h"

#include <QByteArray>
#include <QList>

namespace tamberlode {

// The whole more-apps document.
struct MoreAppsFeed {
    qint64 schema = 0;
    QList<MoreAppsEntry> apps; // in display order

    friend bool operator==(const MoreAppsFeed &, const MoreAppsFeed &) = default;

    // Absent when the data is not a JSON document of this form.
    static std::optional<MoreAppsFeed> fromJson(const QByteArray &data);
    QByteArray toJson() const;
};

} // namespace tamberlode
