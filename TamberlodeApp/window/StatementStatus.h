#pragma once

#include "TamberlodeApp/window/StatusColor.h"
#include "TamberlodeKit/review/ReviewStatement.h"

#include <QString>

namespace tamberlode {

// What the statement list says about one statement: a symbol, its colour and
// a finished line of text.
struct StatementStatus {
    QString symbol;
    StatusColor color = StatusColor::secondary;
    QString text;

    friend bool operator==(const StatementStatus &, const StatementStatus &) = default;

    static StatementStatus of(const ReviewStatement &statement);
};

} // namespace tamberlode
