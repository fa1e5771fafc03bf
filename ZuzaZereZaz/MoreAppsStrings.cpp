/*
 * Gives the more-apps screens their sentences. Each function hands the table an English sentence
 * with %@ places, along with the values for them in the order they appear, and returns what the
 * table makes of it. Unless a caller passes another table, all of them speak from the one that
 * texts() holds, so they agree on one language.
 */
#include "ZuzaZereZaz/MoreAppsStrings.h"

#include "ZuzaZereZaz/MoreAppsHosts.h"

namespace tamberlode::MoreAppsStrings {

const ModuleTexts &texts() {
    // Built on the first call and kept until the process ends, so the language stays as it was at
    // that moment.
    static const ModuleTexts table(QStringLiteral(":/ZuzaZereZaz/es.json"),
                                   ModuleTexts::processInputs());
    return table;
}

QString language() {
    return texts().language();
}

QString footer(bool isDirect, const ModuleTexts &table) {
    // On this desktop an App Store link is a web page, shown by the browser.
    if (!isDirect)
        return table.text(QStringLiteral("Each one opens its App Store page in your browser."));
    return table.text(QStringLiteral("App Store apps open their App Store page in your browser; "
                                     "the others open on %@."),
                      {MoreAppsHosts::maker()});
}

QString opensInAppStore(const QString &name, const ModuleTexts &table) {
    return table.text(QStringLiteral("Opens the App Store page of %@ in your browser"), {name});
}

QString opensOnSite(const QString &name, const ModuleTexts &table) {
    // The app's name fills the first %@ and the maker's host the second.
    return table.text(QStringLiteral("Opens %@ on %@"), {name, MoreAppsHosts::maker()});
}

QString opensInBrowser(const QString &name, const ModuleTexts &table) {
    return table.text(QStringLiteral("Opens %@ in your browser"), {name});
}

QString madeBy(const QString &name, const ModuleTexts &table) {
    return table.text(
        QStringLiteral("%@ is made by Kestrelwyn, who also make other small Mac apps."), {name});
}

QString seeAll(const ModuleTexts &table) {
    return table.text(QStringLiteral("See all Mac apps on %@"), {MoreAppsHosts::maker()});
}

} // namespace tamberlode::MoreAppsStrings
