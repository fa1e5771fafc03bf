#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tamberlode {

// The case of an enum whose `rawValue` is the given text; absent for any other
// text. Stored and displayed enum values are their case names.
template <typename Enum>
std::optional<Enum> caseFromRaw(const QList<Enum> &cases, const QString &raw) {
    for (const Enum value : cases) {
        if (rawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}

} // namespace tamberlode
