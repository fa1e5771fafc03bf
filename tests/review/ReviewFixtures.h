/*
 * Builds review rows and accounts from bare amounts and balances for the tests, with a fresh id
 * each time and the fields not named here left at their defaults.
 */
#pragma once

#include "TamberlodeKit/review/ReviewAccount.h"

#include <QList>
#include <QMetaType>

#include <optional>
#include <utility>

namespace tamberlode::fixtures {

using Cents = std::optional<qint64>;
// One row as (amount, printed balance).
using RowSpec = std::pair<qint64, Cents>;
inline constexpr Cents none{};

inline ReviewRow row(qint64 cents, Cents balance = std::nullopt) {
    return {.id = QUuid::createUuid(),
            .date = Day{2024, 3, 5},
            .cents = cents,
            .balance = balance,
            .page = 1};
}

// The closing balance is taken as given and not checked against the rows, so a caller can build a
// gap on purpose.
inline ReviewAccount account(bool isCard, Cents opening, Cents closing,
                             const QList<RowSpec> &rows = {}) {
    ReviewAccount result{
        .id = QUuid::createUuid(), .isCard = isCard, .opening = opening, .closing = closing};
    for (const auto &[cents, balance] : rows)
        result.rows.append(row(cents, balance));
    return result;
}

} // namespace tamberlode::fixtures

Q_DECLARE_METATYPE(tamberlode::fixtures::Cents)
Q_DECLARE_METATYPE(tamberlode::fixtures::RowSpec)
