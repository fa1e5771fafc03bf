#include "TamberlodeKit/review/ReviewAccount.h"

#include "TamberlodeKit/text/CheckedMath.h"

#include <utility>

namespace tamberlode {

namespace {

struct Break {
    qsizetype row;
    qint64 expected;
};

// One pass over the rows, taking up every printed balance again so that one
// error never runs on to the end of the account. Without an opening balance
// the first printed balance is the starting point and is not itself tested.
QList<Break> breaksOf(const ReviewAccount &account) {
    QList<Break> breaks;
    const int s = account.sign();
    std::optional<qint64> running = account.opening;
    for (qsizetype i = 0; i < account.rows.size(); ++i) {
        const ReviewRow &row = account.rows[i];
        if (running) {
            // A running value that cannot be held is lost like a missing
            // opening; the next printed balance starts the walk again.
            const auto moved = checkedMul(s, row.cents);
            running = moved ? checkedAdd(*running, *moved) : std::nullopt;
            if (row.balance && running && *running != *row.balance)
                breaks.append({i, *running});
        }
        if (row.balance)
            running = row.balance;
    }
    return breaks;
}

// Calls visit(row index, its suspects) for every row that has any, in row order.
template <typename Visit> void visitSuspects(const ReviewAccount &account, Visit visit) {
    const QList<Break> breaks = breaksOf(account);
    const int s = account.sign();
    const std::optional<qint64> gap = account.gap();
    // The row that, removed or reversed, closes the gap moves it by -gap.
    const std::optional<qint64> closing = gap ? checkedNegate(*gap) : std::nullopt;
    auto nextBreak = breaks.cbegin();
    QList<Suspect> found;
    for (qsizetype i = 0; i < account.rows.size(); ++i) {
        const ReviewRow &row = account.rows[i];
        found.clear();
        if (nextBreak != breaks.cend() && nextBreak->row == i) {
            found.append(Suspect::balanceBreak(nextBreak->expected));
            ++nextBreak;
        }
        if (row.hasReasons())
            found.append(Suspect::flagged());
        if (closing && row.cents != 0) {
            const auto moved = checkedMul(s, row.cents);
            if (moved && *moved == *closing)
                found.append(Suspect::removingBalances());
            const auto twice = moved ? checkedMul(2, *moved) : std::nullopt;
            if (twice && *twice == *closing)
                found.append(Suspect::signFlipBalances());
        }
        if (!found.isEmpty())
            visit(i, std::as_const(found));
    }
}

} // namespace

ReviewAccount ReviewAccount::make(QUuid id, QString number, bool isCard,
                                  std::optional<AccountKind> kind, std::optional<qint64> opening,
                                  std::optional<qint64> closing, QList<ReviewRow> rows,
                                  QStringList notes, bool endsFromRunningBalance) {
    return {.id = id,
            .number = std::move(number),
            .isCard = isCard,
            .kind = kind.value_or(isCard ? AccountKind::card : AccountKind::checking),
            .endsFromRunningBalance = endsFromRunningBalance,
            .opening = opening,
            .closing = closing,
            .rows = std::move(rows),
            .notes = std::move(notes)};
}

std::optional<qint64> ReviewAccount::total() const {
    return checkedSum(rows, [](const ReviewRow &row) { return row.cents; });
}

std::optional<qint64> ReviewAccount::moneyIn() const {
    return checkedSum(rows, [](const ReviewRow &row) { return row.cents > 0 ? row.cents : 0; });
}

std::optional<qint64> ReviewAccount::moneyOut() const {
    return checkedSum(rows, [](const ReviewRow &row) { return row.cents < 0 ? row.cents : 0; });
}

std::optional<qint64> ReviewAccount::computedClosing() const {
    if (!opening)
        return std::nullopt;
    const auto sum = total();
    const auto moved = sum ? checkedMul(sign(), *sum) : std::nullopt;
    return moved ? checkedAdd(*opening, *moved) : std::nullopt;
}

BalanceStatus ReviewAccount::status() const {
    if (!opening || !closing)
        return BalanceStatus::unchecked();
    const auto computed = computedClosing();
    if (!computed)
        return BalanceStatus::gap(std::nullopt);
    if (*computed == *closing)
        return BalanceStatus::balances();
    return BalanceStatus::gap(checkedSub(*closing, *computed));
}

std::optional<qint64> ReviewAccount::gap() const {
    const BalanceStatus state = status();
    return state.kind == BalanceStatus::Kind::gap ? state.amount : std::nullopt;
}

bool ReviewAccount::balances() const {
    return status().kind == BalanceStatus::Kind::balances;
}

bool ReviewAccount::proven() const {
    return !endsFromRunningBalance && balances();
}

std::optional<qint64> ReviewAccount::signedGap() const {
    const auto amount = gap();
    return amount ? checkedMul(sign(), *amount) : std::nullopt;
}

bool ReviewAccount::settled() const {
    const BalanceStatus state = status();
    switch (state.kind) {
    case BalanceStatus::Kind::unchecked:
        return confirmedUnchecked;
    case BalanceStatus::Kind::balances:
        return true;
    case BalanceStatus::Kind::gap:
        return state.amount && confirmedGap == state.amount;
    }
    return false;
}

void ReviewAccount::confirm() {
    const BalanceStatus state = status();
    switch (state.kind) {
    case BalanceStatus::Kind::unchecked:
        confirmedUnchecked = true;
        break;
    case BalanceStatus::Kind::gap:
        // A gap too large to hold has no amount to accept.
        if (state.amount)
            confirmedGap = state.amount;
        break;
    case BalanceStatus::Kind::balances:
        break;
    }
}

void ReviewAccount::clearConfirmation() {
    confirmedGap.reset();
    confirmedUnchecked = false;
}

QHash<QUuid, qint64> ReviewAccount::balanceBreaks() const {
    QHash<QUuid, qint64> result;
    for (const Break &b : breaksOf(*this))
        result.insert(rows[b.row].id, b.expected);
    return result;
}

QHash<QUuid, QList<Suspect>> ReviewAccount::suspects() const {
    QHash<QUuid, QList<Suspect>> result;
    visitSuspects(*this, [&](qsizetype row, const QList<Suspect> &found) {
        result.insert(rows[row].id, found);
    });
    return result;
}

QList<QUuid> ReviewAccount::likelyRows() const {
    QList<QUuid> result;
    visitSuspects(*this,
                  [&](qsizetype row, const QList<Suspect> &) { result.append(rows[row].id); });
    return result;
}

qsizetype ReviewAccount::rowsToCheck() const {
    const QList<Break> breaks = breaksOf(*this);
    auto nextBreak = breaks.cbegin();
    qsizetype count = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const bool broken = nextBreak != breaks.cend() && nextBreak->row == i;
        if (broken)
            ++nextBreak;
        if (broken || rows[i].hasReasons())
            ++count;
    }
    return count;
}

} // namespace tamberlode
