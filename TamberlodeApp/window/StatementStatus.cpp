/*
 * Turns a statement into the symbol, colour and short text that sum up its state. The tests run in
 * order and the first match wins, so a problem with the balance hides missing dates, and both hide
 * the user's own confirmation.
 */
#include "TamberlodeApp/window/StatementStatus.h"

#include "TamberlodeApp/window/UiText.h"

#include <algorithm>

namespace tamberlode {

StatementStatus StatementStatus::of(const ReviewStatement &statement) {
    // Tested before the row count, so a fully scanned statement is called a scan and not one
    // without rows.
    if (statement.allPagesScanned())
        return {QStringLiteral("doc.viewfinder"), StatusColor::secondary,
                uiText("Scanned: not supported")};
    const qint64 rows = statement.rowCount();
    if (rows == 0)
        return {QStringLiteral("questionmark.circle"), StatusColor::secondary,
                uiText("No rows found")};
    // One account with a gap is enough for red; an unsettled statement without gaps stays orange
    // as not checked.
    if (statement.hasUnsettledAccount()) {
        // A gap the user accepted still counts as a gap here.
        const bool anyGap = std::any_of(
            statement.accounts.begin(), statement.accounts.end(),
            [](const ReviewAccount &a) { return a.status().kind == BalanceStatus::Kind::gap; });
        if (anyGap)
            return {QStringLiteral("exclamationmark.triangle.fill"), StatusColor::red,
                    uiText("%lld rows · doesn’t balance", {rows})};
        return {QStringLiteral("questionmark.diamond.fill"), StatusColor::orange,
                uiText("%lld rows · balance not checked", {rows})};
    }
    if (statement.dateNoteCount() > 0)
        return {QStringLiteral("calendar.badge.exclamationmark"), StatusColor::orange,
                uiText("%lld rows · dates to set", {rows})};
    // Green is given here alone; the results below stay orange even when the accounts add up.
    if (statement.allProven())
        return {QStringLiteral("checkmark.seal.fill"), StatusColor::green,
                uiText("%lld rows · balances", {rows})};
    const ReviewIssues issues = statement.issues();
    if (statement.issuesConfirmed()) {
        // Every account balancing with no issues left means some ends came
        // from the running balance.
        if (statement.allBalance() && issues.isEmpty())
            return {QStringLiteral("checkmark.circle"), StatusColor::orange,
                    uiText("%lld rows · adds up (from the running balance)", {rows})};
        return {QStringLiteral("checkmark.circle"), StatusColor::orange,
                uiText("%lld rows · checked by you", {rows})};
    }
    // What remains has unconfirmed issues: 40 rows with 3 flagged pass 40 and 3 to the text.
    return {QStringLiteral("flag.fill"), StatusColor::orange,
            uiText("%lld rows · %lld to check", {rows, qint64(issues.flaggedRows)})};
}

} // namespace tamberlode
