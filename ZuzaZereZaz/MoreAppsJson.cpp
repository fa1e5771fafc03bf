/*
 * Holds the JSON steps the feed types share, keeping an absent value apart from a mistyped one.
 */
#include "ZuzaZereZaz/MoreAppsJson.h"

#include <QJsonDocument>

namespace tamberlode::MoreAppsJson {

// Empty data fails to parse, and a top-level array is refused as well.
std::optional<QJsonObject> object(const QByteArray &data) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// False means a value of the wrong type, such as a number. A missing or null value returns true
// and leaves `out` untouched, so pass it in unset.
bool readOptional(const QJsonObject &object, QLatin1StringView key, std::optional<QString> &out) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

void writeOptional(QJsonObject &object, QLatin1StringView key,
                   const std::optional<QString> &value) {
    if (value)
        object.insert(key, *value);
}

} // namespace tamberlode::MoreAppsJson
