/*
 * Builds app entries and feed JSON for the tests, so that they compare against known values.
 */
#pragma once

#include "ZuzaZereZaz/MoreAppsFeed.h"

namespace tamberlode::testing {

// A valid app on the maker's site.
inline MoreAppsEntry sampleApp(const QString &id) {
    return {id,
            QStringLiteral("App ") + id,
            QStringLiteral("Does one thing well."),
            QStringLiteral("app.fill"),
            QStringLiteral("blue"),
            QStringLiteral("https://kestrelwyn.example/mac/") + id,
            std::nullopt,
            std::nullopt};
}

// Ids count from app-0, so sampleApps(3) ends with app-2 and starts with the same entries as
// sampleApps(2). A count of 0 gives an empty list.
inline QList<MoreAppsEntry> sampleApps(int count) {
    QList<MoreAppsEntry> apps;
    for (int i = 0; i < count; ++i)
        apps.append(sampleApp(QStringLiteral("app-") + QString::number(i)));
    return apps;
}

inline QByteArray feedJson(const QList<MoreAppsEntry> &apps, qint64 schema = 1) {
    return MoreAppsFeed{schema, apps}.toJson();
}

} // namespace tamberlode::testing
