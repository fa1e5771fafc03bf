/*
 * Converts one feed entry to and from JSON and works out what a row shows and opens. Reading is
 * all or nothing: one missing or mistyped value rejects the entry, while lengths, tint names and
 * the form of the id are not checked here. Texts for a language fall back to the entry's own, and
 * links are told apart by their host alone.
 */
#include "ZuzaZereZaz/MoreAppsEntry.h"

#include "ZuzaZereZaz/MoreAppsHosts.h"
#include "ZuzaZereZaz/MoreAppsJson.h"
#include "ZuzaZereZaz/MoreAppsValidator.h"

#include <QJsonValue>

namespace tamberlode {

namespace {

// A required string: absent when missing or not a string.
std::optional<QString> required(const QJsonObject &object, QLatin1StringView key) {
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

// Both texts are optional, so an empty object is a valid override that changes nothing. A value
// that is not an object, or a text of another type, makes the whole entry fail.
std::optional<MoreAppsEntry::Localized> localizedFromJson(const QJsonValue &value) {
    if (!value.isObject())
        return std::nullopt;
    MoreAppsEntry::Localized localized;
    const QJsonObject object = value.toObject();
    if (!MoreAppsJson::readOptional(object, QLatin1StringView("name"), localized.name) ||
        !MoreAppsJson::readOptional(object, QLatin1StringView("detail"), localized.detail))
        return std::nullopt;
    return localized;
}

} // namespace

std::optional<MoreAppsEntry> MoreAppsEntry::fromJson(const QJsonObject &object) {
    MoreAppsEntry entry;
    // Pairs each required key with the field it fills, so a new required string needs just one
    // more row. An empty string counts as present.
    const std::pair<QLatin1StringView, QString *> strings[] = {
        {QLatin1StringView("id"), &entry.id},         {QLatin1StringView("name"), &entry.name},
        {QLatin1StringView("detail"), &entry.detail}, {QLatin1StringView("symbol"), &entry.symbol},
        {QLatin1StringView("tint"), &entry.tint},     {QLatin1StringView("url"), &entry.url},
    };
    for (const auto &[key, field] : strings) {
        const std::optional<QString> value = required(object, key);
        if (!value)
            return std::nullopt;
        *field = *value;
    }
    if (!MoreAppsJson::readOptional(object, QLatin1StringView("bundleId"), entry.bundleId))
        return std::nullopt;
    const QJsonValue localized = object.value(QLatin1StringView("localized"));
    if (localized.isUndefined() || localized.isNull())
        return entry;
    if (!localized.isObject())
        return std::nullopt;
    const QJsonObject languages = localized.toObject();
    // Set even when the object has no languages: an empty `localized` object becomes an empty map,
    // distinct from an absent one, and toJson writes it back as an empty object.
    entry.localized.emplace();
    for (auto it = languages.begin(); it != languages.end(); ++it) {
        const std::optional<Localized> override = localizedFromJson(it.value());
        if (!override)
            return std::nullopt;
        entry.localized->insert(it.key(), *override);
    }
    return entry;
}

// Unset optional values leave their key out, so fromJson reads the result back as an equal entry.
QJsonObject MoreAppsEntry::toJson() const {
    QJsonObject object{{"id", id},         {"name", name}, {"detail", detail},
                       {"symbol", symbol}, {"tint", tint}, {"url", url}};
    MoreAppsJson::writeOptional(object, QLatin1StringView("bundleId"), bundleId);
    if (localized) {
        QJsonObject languages;
        for (auto it = localized->begin(); it != localized->end(); ++it) {
            QJsonObject override;
            MoreAppsJson::writeOptional(override, QLatin1StringView("name"), it->name);
            MoreAppsJson::writeOptional(override, QLatin1StringView("detail"), it->detail);
            languages.insert(it.key(), override);
        }
        object.insert(QLatin1StringView("localized"), languages);
    }
    return object;
}

bool MoreAppsEntry::isAppStoreLink() const {
    return MoreAppsHosts::hostOf(url) == MoreAppsHosts::appStore();
}

bool MoreAppsEntry::isMakerSiteLink() const {
    return MoreAppsHosts::isMaker(MoreAppsHosts::hostOf(url));
}

// Name and detail fall back separately: if "de" overrides only the detail, its name is still the
// entry's own. The code must match a key exactly, so "de-AT" does not find "de".
QString MoreAppsEntry::localizedName(const QString &language) const {
    if (localized) {
        if (const auto it = localized->find(language); it != localized->end() && it->name)
            return *it->name;
    }
    return name;
}

QString MoreAppsEntry::localizedDetail(const QString &language) const {
    if (localized) {
        if (const auto it = localized->find(language); it != localized->end() && it->detail)
            return *it->detail;
    }
    return detail;
}

// An App Store or other link is returned as parsed. The same happens to a maker link when the
// token fails isValidToken, a check needed because the token is joined into the query unescaped.
std::optional<QUrl> MoreAppsEntry::outgoingURL(const QString &utmSource) const {
    QUrl link(url, QUrl::StrictMode);
    if (!link.isValid())
        return std::nullopt;
    // setQuery replaces a query the link already has and leaves the fragment: with the token
    // "notes", "/app?x=1#top" becomes
    // "/app?utm_source=notes&utm_medium=mac-app&utm_campaign=more-apps#top".
    if (isMakerSiteLink() && MoreAppsValidator::isValidToken(utmSource))
        link.setQuery(QStringLiteral("utm_source=") + utmSource +
                      QStringLiteral("&utm_medium=mac-app&utm_campaign=more-apps"));
    return link;
}

} // namespace tamberlode
