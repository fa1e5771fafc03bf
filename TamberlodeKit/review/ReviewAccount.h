#pragma once

#include "TamberlodeKit/reading/StatementResult.h"
#include "TamberlodeKit/review/BalanceStatus.h"
#include "TamberlodeKit/review/ReviewRows.h"
#include "TamberlodeKit/review/RowPositions.h"
#include "TamberlodeKit/review/Suspect.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <atomic>
#include <memory>
#include <optional>

namespace tamberlode {

class AccountFigures;

// What is worked out from an account's rows, kept beside the account. Copies
// share it; it never takes part in comparing accounts.
class FiguresMemo {
public:
    FiguresMemo() = default;
    FiguresMemo(const FiguresMemo &other) : m_figures(other.m_figures.load()) {}
    FiguresMemo &operator=(const FiguresMemo &other) {
        m_figures.store(other.m_figures.load());
        return *this;
    }
    ~FiguresMemo() = default;
    friend bool operator==(const FiguresMemo &, const FiguresMemo &) { return true; }

private:
    friend struct ReviewAccount;
    mutable std::atomic<std::shared_ptr<AccountFigures>> m_figures;
};

// One account under review: its rows, its printed ends and what the user
// accepted. Everything derived is a pure function of these fields, worked out
// once for each revision of the rows and ends and kept until they change, so
// that the many reads of one change cost one pass over the rows.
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
    ReviewRows rows{};                    // statement order
    QStringList notes{};                  // the parser's notes on the account
    std::optional<qint64> confirmedGap{}; // the exact gap the user accepted
    bool confirmedUnchecked = false;      // accepted although it cannot be checked
    FiguresMemo figures{};                // not part of the value

    friend bool operator==(const ReviewAccount &, const ReviewAccount &) = default;

    // Without a kind, a card account is `card` and any other `checking`.
    static ReviewAccount make(QUuid id, QString number, bool isCard,
                              std::optional<AccountKind> kind, std::optional<qint64> opening,
                              std::optional<qint64> closing, ReviewRows rows, QStringList notes,
                              bool endsFromRunningBalance);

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
    // The rows whose suspects depend on more than their own fields (a balance
    // break, or a gap that leaving them out or reversing them would close), in
    // row order. Between two states of the same rows, only these, in either
    // state, and the rows that changed can differ in their suspects.
    QList<QUuid> linkedSuspectRows() const;
    // Rows with reasons or a balance break; gap suspects alone don't count.
    qsizetype rowsToCheck() const;
    qsizetype dateNoteCount() const;
    qsizetype yearUnknownCount() const;
    // Rows with a suggestion and no category.
    qsizetype pendingSuggestionCount() const;
    // Some row has a printed balance; some row has a category.
    bool hasBalances() const;
    bool hasCategories() const;

    // The lowest and highest of some figure of the rows.
    struct Range {
        qint64 low = 0;
        qint64 high = 0;
        friend bool operator==(const Range &, const Range &) = default;
    };
    // Of the amounts, and of the printed balances; absent without any.
    std::optional<Range> amountRange() const;
    std::optional<Range> balanceRange() const;
    // The highest page number of a row; 0 without rows.
    int highestPage() const;
    // Where each row stands in `rows`, by id.
    RowPositions rowPositions() const;
    // Where the rows with a box on their page stand in `rows`, ordered by
    // page and, on one page, in row order.
    QList<qsizetype> boxedRowsByPage() const;
    // Works out every figure now, so that the first reads of a statement
    // read on another thread cost no pass over its rows.
    void workOutFigures() const;

private:
    // The figures of the rows and ends as they are now.
    std::shared_ptr<AccountFigures> worked() const;
};

} // namespace tamberlode
