#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tamberlode {

struct AIField;

// The shape of a structured answer: sent to the model with the request and
// used to check what comes back.
class AISchema {
public:
    enum class Kind { integer, choice, array, object, optional, string, number, boolean };

    struct Range {
        qint64 lower = 0;
        qint64 upper = 0;
        friend bool operator==(const Range &, const Range &) = default;
    };

    // A whole number, within the inclusive range when one is given.
    static AISchema integer(std::optional<Range> range = std::nullopt);
    // One of the listed texts.
    static AISchema choice(QStringList values);
    // A list of elements of one shape, with at most `max` elements when given.
    static AISchema array(AISchema element, std::optional<qint64> max = std::nullopt);
    // An object with the listed fields, in this order.
    static AISchema object(QList<AIField> fields);
    // The inner shape, or nothing (JSON null, or a missing field).
    static AISchema optional(AISchema inner);
    static AISchema string();
    static AISchema number();
    static AISchema boolean();

    Kind kind() const { return m_kind; }
    const std::optional<Range> &range() const { return m_range; }
    const QStringList &choices() const { return m_choices; }
    // The element of an array or the inner shape of an optional.
    const AISchema &inner() const { return *m_inner; }
    std::optional<qint64> max() const { return m_max; }
    const QList<AIField> &fields() const;

    // None when the JSON value fits; otherwise the message of the first place
    // that does not, starting with its path (the root is at `path`).
    std::optional<QString> check(const QJsonValue &value, const QString &path) const;

    friend bool operator==(const AISchema &a, const AISchema &b);

private:
    explicit AISchema(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    std::optional<Range> m_range;
    QStringList m_choices;
    std::shared_ptr<const AISchema> m_inner;
    std::optional<qint64> m_max;
    std::shared_ptr<const QList<AIField>> m_fields;
};

// One field of an object shape. A field whose shape is optional may be missing.
struct AIField {
    AIField(QString name, AISchema schema, std::optional<QString> description = std::nullopt)
        : name(std::move(name)), schema(std::move(schema)), description(std::move(description)) {}

    QString name;
    AISchema schema;
    // A hint for the model.
    std::optional<QString> description;

    friend bool operator==(const AIField &, const AIField &) = default;
};

} // namespace tamberlode
