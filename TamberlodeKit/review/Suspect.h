#pragma once

#include <QtGlobal>

namespace tamberlode {

// Why a row may be the one behind a problem.
struct Suspect {
    enum class Kind {
        balanceBreak,     // its printed running balance disagrees with the rows above
        flagged,          // it has reasons (ReviewRow::reasons)
        removingBalances, // taking it out would close the account's gap
        signFlipBalances, // reversing its sign would close the account's gap
    };

    Kind kind = Kind::flagged;
    // For a balance break: the balance the row would have to show; 0 otherwise.
    qint64 expected = 0;

    friend bool operator==(const Suspect &, const Suspect &) = default;

    static Suspect balanceBreak(qint64 expected) { return {Kind::balanceBreak, expected}; }
    static Suspect flagged() { return {Kind::flagged, 0}; }
    static Suspect removingBalances() { return {Kind::removingBalances, 0}; }
    static Suspect signFlipBalances() { return {Kind::signFlipBalances, 0}; }
};

} // namespace tamberlode
