/*
 * Pairs each feed address with the app limit for its answers, in one list built on first use.
 */
#include "ZuzaZereZaz/MoreAppsFeedSource.h"

#include "Platform/Texts/Identity.h"
#include "ZuzaZereZaz/MoreAppsValidator.h"

namespace tamberlode {

const QList<MoreAppsFeedSource> &MoreAppsFeedSource::defaults() {
    static const QList<MoreAppsFeedSource> sources{
        {Identity::makerUrl(QStringLiteral("/mac/more-apps-2.json")), MoreAppsValidator::maxApps},
        {Identity::makerUrl(QStringLiteral("/mac/more-apps.json")),
         MoreAppsValidator::legacyMaxApps},
    };
    return sources;
}

// Follows the order of defaults(), which must therefore keep its preferred feed first and never be
// empty.
QUrl MoreAppsFeedSource::defaultURL() {
    return defaults().first().url;
}

} // namespace tamberlode
