#pragma once

#include "ZuzaZereZaz/MoreAppsRow.h"

// The last row of the list: the maker's page of all its Mac apps.
namespace tamberlode::SeeAllMacAppsRow {

// The page with the tracking query; an unusable source token becomes
// "mac-app".
QUrl url(const QString &utmSource);
MoreAppsRow *create(const QString &utmSource, QWidget *parent = nullptr);

} // namespace tamberlode::SeeAllMacAppsRow
