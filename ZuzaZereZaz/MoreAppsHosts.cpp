#include "ZuzaZereZaz/MoreAppsHosts.h"

#include "Platform/Texts/Identity.h"

namespace tamberlode::MoreAppsHosts {

QString maker() {
    return Identity::makerHost();
}

QString appStore() {
    return QStringLiteral("apps.apple.com");
}

QString store() {
    // A reserved name, like the maker's host, until a real store is set up.
    return QStringLiteral("payments.example");
}

QString hostOf(const QString &link) {
    const QUrl url(link, QUrl::StrictMode);
    return url.isValid() ? url.host().toLower() : QString();
}

bool isMaker(const QString &lowerHost) {
    return lowerHost == maker() || lowerHost == QStringLiteral("www.") + maker();
}

bool isStore(const QString &lowerHost) {
    return lowerHost == store() ||
           (lowerHost.endsWith(u'.' + store()) && lowerHost.size() > store().size() + 1);
}

} // namespace tamberlode::MoreAppsHosts
