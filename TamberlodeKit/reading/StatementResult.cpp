/*
 * Converts account kinds to and from their raw strings, and sums up a parsed statement from its
 * accounts' flags, rows and reconciled state, computed afresh on each call. needsAttention() is
 * wider than notes(): flags on single rows, endsFromRunningBalance or a lack of accounts raise it
 * without adding a line there.
 */
#include "TamberlodeKit/reading/StatementResult.h"

#include "TamberlodeKit/text/CentsFormat.h"
#include "TamberlodeKit/text/RawValue.h"

#include <algorithm>

namespace tamberlode {

QString rawValue(AccountKind kind) {
    switch (kind) {
    case AccountKind::checking:
        return QStringLiteral("checking");
    case AccountKind::savings:
        return QStringLiteral("savings");
    case AccountKind::moneyMarket:
        return QStringLiteral("moneyMarket");
    case AccountKind::card:
        return QStringLiteral("card");
    }
    Q_UNREACHABLE();
    return {};
}

std::optional<AccountKind> accountKindFromRaw(const QString &raw) {
    // The compiler doesn't check this list against the enum, so a new kind must be added here as
    // well as to the switch in rawValue().
    return caseFromRaw(QList<AccountKind>{AccountKind::checking, AccountKind::savings,
                                          AccountKind::moneyMarket, AccountKind::card},
                       raw);
}

QList<Transaction> StatementResult::allTransactions() const {
    QList<Transaction> all;
    for (const AccountResult &account : accounts)
        all.append(account.transactions);
    return all;
}

bool StatementResult::allReconciled() const {
    // std::all_of is true for an empty list, so without this test a statement with no accounts
    // would count as reconciled.
    return !accounts.isEmpty() &&
           std::all_of(accounts.begin(), accounts.end(),
                       [](const AccountResult &account) { return account.reconciled == true; });
}

bool StatementResult::needsAttention() const {
    if (!flags.isEmpty() || accounts.isEmpty())
        return true;
    return std::any_of(accounts.begin(), accounts.end(), [](const AccountResult &account) {
        // An absent value differs from true just as false does, so an account with a missing
        // balance needs attention too.
        return account.reconciled != true || !account.flags.isEmpty() ||
               account.endsFromRunningBalance ||
               std::any_of(account.transactions.begin(), account.transactions.end(),
                           [](const Transaction &row) { return !row.flags.isEmpty(); });
    });
}

QStringList StatementResult::notes() const {
    QStringList lines = flags;
    for (const AccountResult &account : accounts) {
        const QString label = account.number.isEmpty()
                                  ? QStringLiteral("Account")
                                  : QStringLiteral("Account …") + account.number;
        // Tests whether a value is present, not what it is; the next branch may dereference it
        // only because absence was handled here.
        if (!account.reconciled)
            lines.append(label +
                         QStringLiteral(": opening/closing balance not found, totals not checked"));
        else if (!*account.reconciled)
            lines.append(label + QStringLiteral(": balances don't add up (opening ") +
                         centsText(account.opening) + QStringLiteral(" + rows ≠ closing ") +
                         centsText(account.closing) + u')');
        for (const QString &flag : account.flags)
            lines.append(label + QStringLiteral(": ") + flag);
    }
    return lines;
}

} // namespace tamberlode
