#pragma once

#include <QtNumeric>

#include <optional>

// Money read from a PDF or typed by the user can be anything; these never
// overflow silently: a result that cannot be held is absent.
namespace tamberlode {

inline std::optional<qint64> checkedAdd(qint64 a, qint64 b) {
    qint64 r;
    if (qAddOverflow(a, b, &r))
        return std::nullopt;
    return r;
}

inline std::optional<qint64> checkedSub(qint64 a, qint64 b) {
    qint64 r;
    if (qSubOverflow(a, b, &r))
        return std::nullopt;
    return r;
}

inline std::optional<qint64> checkedMul(qint64 a, qint64 b) {
    qint64 r;
    if (qMulOverflow(a, b, &r))
        return std::nullopt;
    return r;
}

inline std::optional<qint64> checkedNegate(qint64 a) {
    return checkedSub(0, a);
}

// The sum of a range of values, absent when any step overflows.
template <typename Range, typename Value>
std::optional<qint64> checkedSum(const Range &range, Value value) {
    qint64 total = 0;
    for (const auto &item : range) {
        const auto next = checkedAdd(total, value(item));
        if (!next)
            return std::nullopt;
        total = *next;
    }
    return total;
}

} // namespace tamberlode
