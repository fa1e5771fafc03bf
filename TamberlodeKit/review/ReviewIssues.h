#pragma once

#include <QtGlobal>

namespace tamberlode {

// A statement's open issues; the user's confirmation freezes them exactly.
struct ReviewIssues {
    qsizetype flaggedRows = 0; // rows to check over all accounts
    qsizetype notes = 0;       // warnings, account notes, and one for any scanned page
    bool dateOrder = false;    // the date order is in doubt

    friend bool operator==(const ReviewIssues &, const ReviewIssues &) = default;

    bool isEmpty() const { return flaggedRows == 0 && notes == 0 && !dateOrder; }
};

} // namespace tamberlode
