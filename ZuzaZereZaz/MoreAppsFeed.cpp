/*
 * Reads and writes the whole feed, leaving each entry to MoreAppsEntry. A single bad entry rejects
 * the document instead of being skipped. The schema number and the count of apps are stored
 * unjudged, so a caller has to check them.
 */
#include "ZuzaZereZaz/MoreAppsFeed.h"

#include "ZuzaZereZaz/MoreAppsJson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tamberlode {

std::optional<MoreAppsFeed> MoreAppsFeed::fromJson(const QByteArray &data) {
    const std::optional<QJsonObject> document = MoreAppsJson::object(data);
    if (!document)
        return std::nullopt;
    const QJsonObject &object = *document;
    // A whole number that fits; a fraction or a number out of range is not one.
    const QVariant schema = object.value(QLatin1StringView("schema")).toVariant();
    const QJsonValue apps = object.value(QLatin1StringView("apps"));
    // The variant holds a LongLong for 2 but a Double for 2.5, and is invalid when the key is
    // missing. An empty `apps` array passes and gives a feed without apps.
    if (schema.typeId() != QMetaType::LongLong || !apps.isArray())
        return std::nullopt;
    MoreAppsFeed feed;
    feed.schema = schema.toLongLong();
    const QJsonArray list = apps.toArray();
    feed.apps.reserve(list.size());
    for (const QJsonValue &value : list) {
        const std::optional<MoreAppsEntry> entry =
            value.isObject() ? MoreAppsEntry::fromJson(value.toObject()) : std::nullopt;
        if (!entry)
            return std::nullopt;
        feed.apps.append(*entry);
    }
    return feed;
}

QByteArray MoreAppsFeed::toJson() const {
    QJsonArray list;
    for (const MoreAppsEntry &entry : apps)
        list.append(entry.toJson());
    return QJsonDocument(QJsonObject{{"schema", schema}, {"apps", list}}).toJson();
}

} // namespace tamberlode
