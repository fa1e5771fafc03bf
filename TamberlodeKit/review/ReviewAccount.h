#pragma once

#include "TamberlodeKit/reading/StatementResult.h"
#include "TamberlodeKit/review/BalanceStatus.h"
#include "TamberlodeKit/review/ReviewRow.h"
#include "TamberlodeKit/review/Suspect.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tamberlode {

// One account under review: its rows, its printed ends and what the user
// accepted. Everything derived is computed from these fields at every read, so
// an edit shows at once; each derived value is one or two passes over the rows.
//
// Sums use checked arithmetic: a sum that cannot be held is absent, and an
// account whose rows sum beyond it has a gap without an amount, which never
// balances and cannot be accepted.
struct ReviewAccount {
    // Every member has an initialiser, so designated initialisers may leave any out.
    QUuid id{};
    QString number{}; // last four digits; empty for rows read before any number
    bool isCard = false;
    AccountKind kind = AccountKind::checking;
    // An end was derived from the rows' running balances, not printed as such.
    bool endsFromRunningBalance = false;
    std::optional<qint64> opening{};
    std::optional<qint64> closing{};
    QList<ReviewRow> rows{};              // statement order
    QStringList notes{};                  // the parser's notes on the account
    std::optional<qint64> confirmedGap{}; // the exact gap the user accepted
    bool confirmedUnchecked = false;      // accepted although it cannot be checked

    friend bool operator==(const ReviewAccount &, const ReviewAccount &) = default;

    // Without a kind, a card account is `card` and any other `checking`.
    static ReviewAccount make(QUuid id, QString number, bool isCard,
                              std::optional<AccountKind> kind, std::optional<qint64> opening,
                              std::optional<qint64> closing, QList<ReviewRow> rows,
                              QStringList notes, bool endsFromRunningBalance);

    // -1 for a card, whose balance grows with money out; +1 otherwise.
    int sign() const { return isCard ? -1 : 1; }

    std::optional<qint64> total() const;
    std::optional<qint64> moneyIn() const;
    std::optional<qint64> moneyOut() const; // zero or negative
    // opening + sign x total; absent without an opening balance.
    std::optional<qint64> computedClosing() const;

    BalanceStatus status() const;
    // The gap's amount; absent when the account balances or is unchecked.
    std::optional<qint64> gap() const;
    bool balances() const;
    // Balances with ends that were printed, not derived.
    bool proven() const;
    // The amount, in the rows' sign convention, of the one missing row that
    // would close the gap.
    std::optional<qint64> signedGap() const;

    // A confirmed gap holds only while the rows give exactly that gap;
    // a confirmed unchecked account only while an end is missing.
    bool settled() const;
    bool needsAttention() const { return !settled(); }
    void confirm();
    void clearConfirmation();

    // Rows whose printed running balance disagrees with the walk from the row
    // above, mapped to the balance they should show.
    QHash<QUuid, qint64> balanceBreaks() const;
    // Rows with at least one suspect; the others have no entry.
    QHash<QUuid, QList<Suspect>> suspects() const;
    // The ids of the rows that have suspects, in row order.
    QList<QUuid> likelyRows() const;
    // Rows with reasons or a balance break; gap suspects alone don't count.
    qsizetype rowsToCheck() const;
};

} // namespace tamberlode
