/*
 * Writes the export options as one compact JSON object and reads them back. The key names in
 * toJson and fromJson have to agree, because an unknown key is ignored and a missing one keeps its
 * default, both without an error. Enum options travel as their raw strings, the others as true or
 * false.
 */
#include "TamberlodeKit/export/ExportOptions.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace tamberlode {

namespace {

// Written by hand so that the keys keep their stored order (QJsonObject sorts them).
void appendKey(QByteArray &out, const char *key, const QByteArray &value) {
    // An empty buffer means the first key, which also opens the object; toJson adds the closing
    // brace. After two keys the text reads {"format":"csv","merged":true.
    out += out.isEmpty() ? "{\"" : ",\"";
    out += key;
    out += "\":";
    out += value;
}

QByteArray jsonBool(bool value) {
    return value ? "true" : "false";
}
QByteArray jsonString(const QString &raw) {
    // Adds quotes without escaping, which is enough for the raw values, since they are plain ASCII
    // words.
    return '"' + raw.toUtf8() + '"';
}

// Each reader leaves `field` alone for a missing or null key and answers false
// for a value it cannot take.
bool readBool(const QJsonObject &object, const char *key, bool &field) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isBool())
        return false;
    field = value.toBool();
    return true;
}

template <typename Enum>
bool readEnum(const QJsonObject &object, const char *key, Enum &field,
              std::optional<Enum> (*fromRaw)(const QString &)) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    // A string that names no case fails the read and leaves field as it was.
    const std::optional<Enum> parsed = fromRaw(value.toString());
    if (!parsed)
        return false;
    field = *parsed;
    return true;
}

} // namespace

QByteArray ExportOptions::toJson() const {
    QByteArray out;
    appendKey(out, "format", jsonString(rawValue(format)));
    appendKey(out, "merged", jsonBool(merged));
    appendKey(out, "dateFormat", jsonString(rawValue(dateFormat)));
    appendKey(out, "amountStyle", jsonString(rawValue(amountStyle)));
    appendKey(out, "includeBalance", jsonBool(includeBalance));
    appendKey(out, "includeAccount", jsonBool(includeAccount));
    appendKey(out, "includeStatement", jsonBool(includeStatement));
    appendKey(out, "includePage", jsonBool(includePage));
    appendKey(out, "guardFormulas", jsonBool(guardFormulas));
    appendKey(out, "includeCategory", jsonBool(includeCategory));
    out += '}';
    return out;
}

std::optional<ExportOptions> ExportOptions::fromJson(const QByteArray &json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Valid JSON with something other than an object at the top, such as an array, is refused too.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // Starts from the defaults, so a text with fewer keys still loads.
    ExportOptions options;
    // The chain stops at the first value that cannot be taken. Fields read before it are already
    // set in options, but the whole object is then dropped, so a caller gets a complete result or
    // none.
    const bool read = readEnum(object, "format", options.format, exportFormatFromRaw) &&
                      readBool(object, "merged", options.merged) &&
                      readEnum(object, "dateFormat", options.dateFormat, exportDateFormatFromRaw) &&
                      readEnum(object, "amountStyle", options.amountStyle, amountStyleFromRaw) &&
                      readBool(object, "includeBalance", options.includeBalance) &&
                      readBool(object, "includeAccount", options.includeAccount) &&
                      readBool(object, "includeStatement", options.includeStatement) &&
                      readBool(object, "includePage", options.includePage) &&
                      readBool(object, "guardFormulas", options.guardFormulas) &&
                      readBool(object, "includeCategory", options.includeCategory);
    if (!read)
        return std::nullopt;
    return options;
}

} // namespace tamberlode
