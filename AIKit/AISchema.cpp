/*
 * Builds answer shapes as trees and checks JSON values against them. Each factory fills in just
 * the parts its kind uses; inner shapes and field lists sit behind shared pointers to const, so
 * copies of a schema share them and nobody can change them through a copy. The check walks shape
 * and value together, adds `[i]` or `.name` to the path at each step down, and stops at the first
 * mismatch, which gives messages such as `answer.items[2]: not text`.
 */
#include "AIKit/AISchema.h"

#include "TamberlodeKit/text/Unicode.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace tamberlode {

namespace {

// 2^63: doubles at or beyond it (or below its negative) do not fit a qint64.
constexpr double int64Bound = 9223372036854775808.0;

// The upper bound is exclusive because 2^63 is one more than the largest qint64, while -2^63 fits
// exactly. Casting a double outside these bounds is undefined behaviour, so callers convert
// through here. NaN fails the comparisons and gives none.
std::optional<qint64> asInt64(double value) {
    if (value >= -int64Bound && value < int64Bound)
        return static_cast<qint64>(value);
    return std::nullopt;
}

// Writes a number already known to be whole. One too large for a qint64, such as 1e20, is still
// written out in digits, without an exponent.
QString decimal(double value) {
    if (const std::optional<qint64> whole = asInt64(value))
        return QString::number(*whole);
    return QString::number(value, 'f', 0);
}

QString fail(const QString &path, const char *what) {
    return path + QLatin1String(": ") + QLatin1String(what);
}

} // namespace

AISchema AISchema::integer(std::optional<Range> range) {
    AISchema schema(Kind::integer);
    schema.m_range = range;
    return schema;
}

AISchema AISchema::choice(QStringList values) {
    AISchema schema(Kind::choice);
    schema.m_choices = std::move(values);
    return schema;
}

AISchema AISchema::array(AISchema element, std::optional<qint64> max) {
    AISchema schema(Kind::array);
    schema.m_inner = std::make_shared<const AISchema>(std::move(element));
    schema.m_max = max;
    return schema;
}

AISchema AISchema::object(QList<AIField> fields) {
    AISchema schema(Kind::object);
    schema.m_fields = std::make_shared<const QList<AIField>>(std::move(fields));
    return schema;
}

AISchema AISchema::optional(AISchema inner) {
    AISchema schema(Kind::optional);
    schema.m_inner = std::make_shared<const AISchema>(std::move(inner));
    return schema;
}

AISchema AISchema::string() {
    return AISchema(Kind::string);
}
AISchema AISchema::number() {
    return AISchema(Kind::number);
}
AISchema AISchema::boolean() {
    return AISchema(Kind::boolean);
}

// Kinds other than object hold no list. The shared empty one lets the check and the comparison use
// the result without a null test.
const QList<AIField> &AISchema::fields() const {
    static const QList<AIField> none;
    return m_fields ? *m_fields : none;
}

bool operator==(const AISchema &a, const AISchema &b) {
    if (a.m_kind != b.m_kind || a.m_range != b.m_range || a.m_choices != b.m_choices ||
        a.m_max != b.m_max || a.fields() != b.fields())
        return false;
    // With at least one pointer null, comparing them is true only when both are. Past this point
    // both can be followed, and the comparison goes by content, so equal shapes built separately
    // are equal.
    if (!a.m_inner || !b.m_inner)
        return a.m_inner == b.m_inner;
    return *a.m_inner == *b.m_inner;
}

std::optional<QString> AISchema::check(const QJsonValue &value, const QString &path) const {
    switch (m_kind) {
    case Kind::string:
        if (!value.isString())
            return fail(path, "not text");
        return std::nullopt;
    case Kind::number:
        if (!value.isDouble() && !value.isBool())
            return fail(path, "not a number");
        return std::nullopt;
    case Kind::boolean:
        if (!value.isBool())
            return fail(path, "not true/false");
        return std::nullopt;
    case Kind::integer: {
        // true and false pass as 1 and 0: with the range 1...5, true fits and false is reported as
        // `0 is outside 1...5`.
        if (!value.isDouble() && !value.isBool())
            return fail(path, "not a whole number");
        // Compared as a double first: a fraction or a number far beyond any
        // integer type must fail here, not when it is converted.
        const double number = value.isBool() ? (value.toBool() ? 1.0 : 0.0) : value.toDouble();
        // 2.5 rounds to 3 and fails; 7.0 equals its rounded value and passes as 7.
        if (number != std::round(number))
            return fail(path, "not a whole number");
        if (m_range) {
            // A whole number with no qint64 form, such as 1e20, lies outside every possible range.
            // Without a range it is accepted.
            const std::optional<qint64> whole = asInt64(number);
            if (!whole || *whole < m_range->lower || *whole > m_range->upper)
                return path + QLatin1String(": ") + decimal(number) +
                       QLatin1String(" is outside ") + QString::number(m_range->lower) +
                       QLatin1String("...") + QString::number(m_range->upper);
        }
        return std::nullopt;
    }
    case Kind::choice: {
        if (!value.isString())
            return fail(path, "not text");
        const QString text = value.toString();
        // The match is exact, including case. An empty list of choices accepts nothing.
        if (m_choices.contains(text))
            return std::nullopt;
        return path + QStringLiteral(": “") + Unicode::graphemePrefix(text, 40) +
               QStringLiteral("” isn't one of the choices");
    }
    case Kind::array: {
        if (!value.isArray())
            return fail(path, "not a list");
        const QJsonArray elements = value.toArray();
        // The length is tested before the elements, so a list that is too long is reported as such
        // even when an element is wrong too.
        if (m_max && elements.size() > *m_max)
            return path + QLatin1String(": ") + QString::number(elements.size()) +
                   QLatin1String(" items, at most ") + QString::number(*m_max);
        for (qsizetype i = 0; i < elements.size(); ++i) {
            const QString at = path + QLatin1Char('[') + QString::number(i) + QLatin1Char(']');
            if (std::optional<QString> message = m_inner->check(elements.at(i), at))
                return message;
        }
        return std::nullopt;
    }
    case Kind::object: {
        if (!value.isObject())
            return fail(path, "not an object");
        const QJsonObject object = value.toObject();
        // The loop follows the fields of the shape, not the members of the object, so extra
        // members pass unnoticed.
        for (const AIField &field : fields()) {
            const QString at = path + QLatin1Char('.') + field.name;
            // A missing field and a null one take different ways: a missing one is settled here by
            // the field's kind, a null one goes on to the field's own check, where only an
            // optional shape accepts it.
            if (!object.contains(field.name)) {
                if (field.schema.kind() == Kind::optional)
                    continue;
                return at + QLatin1String(": missing");
            }
            if (std::optional<QString> message = field.schema.check(object.value(field.name), at))
                return message;
        }
        return std::nullopt;
    }
    case Kind::optional:
        if (value.isNull())
            return std::nullopt;
        // The path stays as it is, because an optional adds no level to the JSON.
        return m_inner->check(value, path);
    }
    return std::nullopt;
}

} // namespace tamberlode
