#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace tamberlode {

// The model's answer to a category prompt: {"items":[{"line":1,"category":"Fuel"},…]}.
struct CategoryAnswer {
    struct Item {
        // 1-based number of a line of the prompt.
        qint64 line = 0;
        QString category;
        friend bool operator==(const Item &, const Item &) = default;
    };

    QList<Item> items;
    friend bool operator==(const CategoryAnswer &, const CategoryAnswer &) = default;

    // Both keys of every item are required; anything missing or of another
    // type fails the whole answer.
    static std::optional<CategoryAnswer> decode(const QJsonValue &json, QString &error);
};

} // namespace tamberlode
