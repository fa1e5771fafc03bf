#pragma once

#include "TamberlodeApp/window/StatusColor.h"
#include "TamberlodeKit/review/ReviewAccount.h"

#include <QString>

namespace tamberlode {

// What the balance banner says about the current account, and which of its
// buttons it offers ("Balances…" is always there).
struct BalanceBannerContent {
    enum class State { proven, runningBalanceOnly, unchecked, gap, gapAccepted };

    State state = State::unchecked;
    QString symbol;
    StatusColor color = StatusColor::orange;
    QString title;
    QString arithmetic;
    QString hint; // empty: no hint
    bool showLikelyRows = false;
    bool exportAnyway = false;
    bool undoChecked = false;

    friend bool operator==(const BalanceBannerContent &, const BalanceBannerContent &) = default;

    // `suspectRows` is the number of rows with any suspect.
    static BalanceBannerContent of(const ReviewAccount &account, qsizetype suspectRows);
};

// The sentence naming the one missing row that would close a gap.
QString missingRowText(std::optional<qint64> signedGap);

} // namespace tamberlode
