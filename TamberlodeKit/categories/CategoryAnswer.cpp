/*
 * Reads a JSON answer such as {"items": [{"line": 3, "category": "Travel"}]} into a
 * CategoryAnswer. The first malformed item makes the whole answer fail, with the reason in
 * `error`, which stays untouched on success.
 */
#include "TamberlodeKit/categories/CategoryAnswer.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace tamberlode {

namespace {

// A JSON number that is a whole qint64; true and false are not numbers here.
std::optional<qint64> wholeNumber(const QJsonValue &value) {
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // NaN fails the first test. The upper bound is exclusive because 2^63 does not fit a qint64,
    // while -2^63 does; 3.0 passes as 3, 2.5 is refused.
    if (number != std::trunc(number) || number < -9223372036854775808.0 ||
        number >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<qint64>(number);
}

} // namespace

std::optional<CategoryAnswer> CategoryAnswer::decode(const QJsonValue &json, QString &error) {
    const QJsonValue items = json.toObject().value(QLatin1String("items"));
    if (!json.isObject() || !items.isArray()) {
        error = QStringLiteral("items: expected a list of items");
        return std::nullopt;
    }
    CategoryAnswer answer;
    const QJsonArray list = items.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        // An entry that is not an object becomes an empty one here and fails the check below.
        const QJsonObject item = list.at(i).toObject();
        const std::optional<qint64> line = wholeNumber(item.value(QLatin1String("line")));
        const QJsonValue category = item.value(QLatin1String("category"));
        if (!line || !category.isString()) {
            error = QStringLiteral("items[%1]: expected a whole number \"line\" and a text "
                                   "\"category\"")
                        .arg(i);
            return std::nullopt;
        }
        answer.items.append({*line, category.toString()});
    }
    return answer;
}

} // namespace tamberlode
