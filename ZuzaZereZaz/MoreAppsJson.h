#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The JSON reading and writing the feed and the cache's meta file share.
namespace tamberlode::MoreAppsJson {

// The document's top-level object; absent for anything that is not strict
// JSON or not an object.
std::optional<QJsonObject> object(const QByteArray &data);
// An optional text: a missing key and null leave `out` absent; false when the
// value is of another type, which makes the whole object unreadable.
bool readOptional(const QJsonObject &object, QLatin1StringView key, std::optional<QString> &out);
// Writes the text only when it is present.
void writeOptional(QJsonObject &object, QLatin1StringView key, const std::optional<QString> &value);

} // namespace tamberlode::MoreAppsJson
