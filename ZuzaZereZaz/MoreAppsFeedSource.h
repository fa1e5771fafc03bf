#pragma once

#include <QList>
#include <QUrl>

namespace tamberlode {

// One feed endpoint and the app limit its answers are checked with.
struct MoreAppsFeedSource {
    QUrl url;
    qsizetype maxApps = 0;

    friend bool operator==(const MoreAppsFeedSource &, const MoreAppsFeedSource &) = default;

    // The current feed, then the older one, on the maker's host.
    static const QList<MoreAppsFeedSource> &defaults();
    static QUrl defaultURL();
};

} // namespace tamberlode
