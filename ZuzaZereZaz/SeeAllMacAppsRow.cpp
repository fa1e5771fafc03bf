/*
 * Builds the row that links to the maker's page of Mac apps: url() composes the address with its
 * tracking query, and create() puts it on a MoreAppsRow with a fixed symbol, tint and title.
 */
#include "ZuzaZereZaz/SeeAllMacAppsRow.h"

#include "ZuzaZereZaz/MoreAppsHosts.h"
#include "ZuzaZereZaz/MoreAppsStrings.h"
#include "ZuzaZereZaz/MoreAppsValidator.h"

namespace tamberlode::SeeAllMacAppsRow {

QUrl url(const QString &utmSource) {
    // A valid token holds only a-z, 0-9 and "-", so it can be joined into the query below without
    // escaping.
    const QString token =
        MoreAppsValidator::isValidToken(utmSource) ? utmSource : QStringLiteral("mac-app");
    QUrl link;
    link.setScheme(QStringLiteral("https"));
    link.setHost(MoreAppsHosts::maker());
    link.setPath(QStringLiteral("/mac"));
    link.setQuery(QStringLiteral("utm_source=") + token +
                  QStringLiteral("&utm_medium=mac-app&utm_campaign=more-apps&utm_content=all"));
    return link;
}

MoreAppsRow *create(const QString &utmSource, QWidget *parent) {
    return new MoreAppsRow(QStringLiteral("square.grid.2x2.fill"), MoreAppsRow::tintColor("gray"),
                           MoreAppsStrings::seeAll(), QString(), url(utmSource), parent);
}

} // namespace tamberlode::SeeAllMacAppsRow
