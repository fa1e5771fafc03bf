#pragma once

#include <QtGlobal>

#include <optional>

namespace tamberlode {

// An account's balance state, computed from its rows.
struct BalanceStatus {
    enum class Kind {
        gap,       // both ends known, the rows don't lead from one to the other
        balances,  // both ends known and agreeing with the rows
        unchecked, // the opening or the closing balance is missing
    };

    Kind kind = Kind::unchecked;
    // For a gap: printed closing minus computed closing, never zero. Absent when
    // the rows sum beyond what cents can hold, which can never balance.
    std::optional<qint64> amount;

    friend bool operator==(const BalanceStatus &, const BalanceStatus &) = default;

    static BalanceStatus gap(std::optional<qint64> amount) { return {Kind::gap, amount}; }
    static BalanceStatus balances() { return {Kind::balances, std::nullopt}; }
    static BalanceStatus unchecked() { return {Kind::unchecked, std::nullopt}; }
};

} // namespace tamberlode
