#pragma once

#include <QString>
#include <QUrl>

// The hosts the more-apps links may lead to.
namespace tamberlode::MoreAppsHosts {

// The maker's web host, bare.
QString maker();
// The host of App Store product pages on the web.
QString appStore();
// The payment service's store, where the maker sells apps directly.
QString store();

// The lower-cased host of a link that parses; empty otherwise.
QString hostOf(const QString &link);
// The maker's host, bare or with "www.".
bool isMaker(const QString &lowerHost);
// The store's host or any sub-domain of it.
bool isStore(const QString &lowerHost);

} // namespace tamberlode::MoreAppsHosts
