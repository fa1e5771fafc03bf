/*
 * Turns an account and its count of suspect rows into the banner's texts, symbol, colour and
 * button flags, without touching a widget. BalanceBannerContent::of writes the arithmetic line
 * first, then lets the account's status choose the rest, and whether the account is settled choose
 * between the two confirmation buttons. Amounts travel as optional cents through the small
 * helpers, so a missing figure stays empty up to money, which prints it as "?".
 */
#include "TamberlodeApp/window/BalanceBannerContent.h"

#include "TamberlodeApp/window/UiText.h"
#include "TamberlodeKit/review/MoneyText.h"
#include "TamberlodeKit/text/CheckedMath.h"

namespace tamberlode {

namespace {

// Display money, "?" for a figure that is missing or cannot be held.
QString money(std::optional<qint64> cents) {
    return cents ? MoneyText::text(*cents) : QStringLiteral("?");
}

// The negation is checked because the smallest qint64 has no positive counterpart; an empty amount
// stays empty.
std::optional<qint64> negated(std::optional<qint64> cents) {
    return cents ? checkedNegate(*cents) : std::nullopt;
}

// Turns -1250 into 1250 and passes 1250, zero and an empty amount through unchanged.
std::optional<qint64> magnitude(std::optional<qint64> cents) {
    return cents && *cents < 0 ? checkedNegate(*cents) : cents;
}

// The sentences print their own minus sign, so the amount going out is negated first: a moneyOut
// of -30000 cents is shown as 30000 after the sign. On a card the money out comes first, as
// charges, and the money in is what gets subtracted.
QString arithmeticLine(const ReviewAccount &account) {
    const QString opening = money(account.opening);
    const QString worked = money(account.computedClosing());
    const QString closing = money(account.closing);
    if (account.isCard)
        return uiText("Previous %@ + charges %@ − payments and credits %@ = new balance %@ · "
                      "statement says %@",
                      {opening, money(negated(account.moneyOut())), money(account.moneyIn()),
                       worked, closing});
    return uiText(
        "Opening %@ + money in %@ − money out %@ = %@ · statement says %@",
        {opening, money(account.moneyIn()), money(negated(account.moneyOut())), worked, closing});
}

QString gapHint(const ReviewAccount &account, qsizetype suspectRows) {
    const QString missing = missingRowText(account.signedGap());
    if (suspectRows == 0)
        return missing;
    return uiText("%lld rows to look at first.", {qint64(suspectRows)}) + u' ' + missing;
}

} // namespace

// The sign of the gap picks the direction and the sentence shows the amount without it: 2500 cents
// asks for a money-in row of 2500, -2500 for a money-out row of 2500.
QString missingRowText(std::optional<qint64> signedGap) {
    if (signedGap && *signedGap >= 1)
        return uiText("A missing money-in row of %@ would explain it.", {money(signedGap)});
    return uiText("A missing money-out row of %@ would explain it.", {money(negated(signedGap))});
}

BalanceBannerContent BalanceBannerContent::of(const ReviewAccount &account, qsizetype suspectRows) {
    BalanceBannerContent content;
    content.arithmetic = arithmeticLine(account);
    const BalanceStatus status = account.status();
    const bool settled = account.settled();
    switch (status.kind) {
    case BalanceStatus::Kind::balances:
        if (account.endsFromRunningBalance) {
            content.state = State::runningBalanceOnly;
            content.symbol = QStringLiteral("checkmark.circle");
            content.color = StatusColor::orange;
            content.title = uiText("Adds up, worked out from the running balance");
            content.hint = uiText(
                "The statement’s own opening and closing balance weren’t found, so a row missing "
                "before the first or after the last printed balance wouldn’t show. Type them in "
                "with Balances… to check against them.");
        } else {
            content.state = State::proven;
            content.symbol = QStringLiteral("checkmark.seal.fill");
            content.color = StatusColor::green;
            content.title = uiText("Balances: the rows add up to the statement’s closing balance");
        }
        // Leaves before the flags at the end are set, so a balancing account offers neither Export
        // Anyway nor Undo, whatever settled says.
        return content;
    case BalanceStatus::Kind::unchecked:
        content.state = State::unchecked;
        content.symbol = QStringLiteral("questionmark.diamond.fill");
        content.color = StatusColor::orange;
        content.title = uiText("Balance not checked: the opening or closing balance wasn’t found");
        content.hint =
            uiText("Enter them with Balances… to check the rows, or confirm with Export Anyway.");
        break;
    case BalanceStatus::Kind::gap: {
        // The title tells only how far off the account is; the direction comes from the signed gap
        // in gapHint.
        const QString off = money(magnitude(status.amount));
        content.state = settled ? State::gapAccepted : State::gap;
        content.symbol = QStringLiteral("exclamationmark.triangle.fill");
        content.color = settled ? StatusColor::orange : StatusColor::red;
        content.title =
            settled
                ? uiText("Doesn’t balance (off by %@). You checked it and can export it.", {off})
                : uiText("Doesn’t balance: off by %@", {off});
        content.hint = gapHint(account, suspectRows);
        content.showLikelyRows = suspectRows > 0;
        break;
    }
    }
    // For an unchecked balance or a gap, exactly one of these two buttons is offered.
    content.exportAnyway = !settled;
    content.undoChecked = settled;
    return content;
}

} // namespace tamberlode
