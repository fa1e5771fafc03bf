#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>

namespace tamberlode {

// One app of the more-apps feed.
struct MoreAppsEntry {
    // A language's own name and detail.
    struct Localized {
        std::optional<QString> name;
        std::optional<QString> detail;
        friend bool operator==(const Localized &, const Localized &) = default;
    };

    QString id;     // stable lower-case token, unique in the feed
    QString name;   // at most 40 characters
    QString detail; // one line, at most 120 characters
    QString symbol; // symbol name of the row's icon
    QString tint;   // one of the allowed tint names
    QString url;    // the app's page
    std::optional<QString> bundleId;
    std::optional<QMap<QString, Localized>> localized; // by two-letter language code

    friend bool operator==(const MoreAppsEntry &, const MoreAppsEntry &) = default;

    // Absent when the object lacks a required key or holds a value of the
    // wrong type; keys that are not ours are ignored.
    static std::optional<MoreAppsEntry> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;

    bool isAppStoreLink() const;
    bool isMakerSiteLink() const;
    QString localizedName(const QString &language) const;
    QString localizedDetail(const QString &language) const;
    // The link a row opens: links to the maker's site carry the tracking
    // query when the token is usable; none when `url` does not parse.
    std::optional<QUrl> outgoingURL(const QString &utmSource) const;
};

} // namespace tamberlode
