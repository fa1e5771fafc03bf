#pragma once

#include "TamberlodeKit/review/ReviewStatement.h"

#include <QString>

namespace tamberlode {

// The line under the statement's name: period, pages, rows, "card" and the
// date order, joined by " · ".
QString headerSubtitle(const ReviewStatement &statement);

// The account picker's item for the account at `index`, and its short form
// for a narrow window, which keeps what tells the accounts apart.
QString accountLabel(const ReviewAccount &account, qsizetype index);
QString shortAccountLabel(const ReviewAccount &account, qsizetype index);

// The page preview's width beside the grid in a pane `available` wide.
int previewWidth(int available, bool suggestionsOn);

} // namespace tamberlode
