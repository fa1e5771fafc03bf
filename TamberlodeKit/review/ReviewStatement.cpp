/*
 * Builds a statement under review from a parser's result and answers questions about it as a
 * whole: how many rows and notes it has, whether it balances, whether it may be exported. The
 * counts and checks are put together from the accounts at each call. issues() gathers the open
 * points, issuesConfirmed() compares them with those the user accepted, and readyToExport() joins
 * that with the accounts' own state. setYear() changes rows in place, day() only interprets typed
 * text, and carryingSuggestions() returns an altered copy.
 */
#include "TamberlodeKit/review/ReviewStatement.h"

#include "TamberlodeKit/reading/PartialDate.h"
#include "TamberlodeKit/reading/StatementResult.h"
#include "TamberlodeKit/review/DateText.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace tamberlode {

namespace {

template <typename Count> qsizetype sumOverAccounts(const ReviewStatement &statement, Count count) {
    qsizetype total = 0;
    for (const ReviewAccount &account : statement.accounts)
        total += count(account);
    return total;
}

// Takes the account's transactions: they go as soon as its rows are made.
ReviewAccount reviewAccount(AccountResult &result) {
    // The confirmations are left at their defaults, so a freshly read account starts with nothing
    // accepted by the user.
    ReviewAccount account{.id = QUuid::createUuid(),
                          .number = result.number,
                          .isCard = result.isCard,
                          .kind = result.kind,
                          .endsFromRunningBalance = result.endsFromRunningBalance,
                          .opening = result.opening,
                          .closing = result.closing,
                          .notes = result.flags};
    account.rows.reserve(result.transactions.size());
    // as_const keeps the loop from detaching the list, which would copy the transactions if they
    // were shared.
    for (const Transaction &transaction : std::as_const(result.transactions))
        account.rows.append(ReviewRow::fromTransaction(transaction));
    result.transactions = {};
    return account;
}

} // namespace

ReviewStatement ReviewStatement::fromResult(QUuid id, QString name, QUrl url, QString fingerprint,
                                            QList<QSizeF> pageSizes, StatementResult result,
                                            DateOrder dateOrder) {
    ReviewStatement statement{.id = id,
                              .name = std::move(name),
                              .url = std::move(url),
                              .fingerprint = std::move(fingerprint),
                              .pageSizes = std::move(pageSizes),
                              .periodStart = result.periodStart,
                              .periodEnd = result.periodEnd,
                              .scannedPages = result.scannedPages,
                              .hints = result.hints,
                              .dateOrder = dateOrder};
    statement.accounts.reserve(result.accounts.size());
    // The loop needs a mutable reference because reviewAccount empties each account's
    // transactions. That bounds the memory held, as transactions and rows exist side by side for
    // one account at a time.
    for (AccountResult &account : result.accounts)
        statement.accounts.append(reviewAccount(account));
    // Pages without text are known from scannedPages and count as one note.
    for (const QString &flag : result.flags) {
        if (!flag.contains(QLatin1String("no text layer")))
            statement.warnings.append(flag);
    }
    return statement;
}

// Const although it does work, since the figures go into each account's memo. Copies of the
// statement made afterwards share them.
void ReviewStatement::workOutFigures() const {
    for (const ReviewAccount &account : accounts)
        account.workOutFigures();
}

qsizetype ReviewStatement::rowCount() const {
    return sumOverAccounts(*this, [](const ReviewAccount &account) { return account.rows.size(); });
}

qsizetype ReviewStatement::dateNoteCount() const {
    return sumOverAccounts(*this,
                           [](const ReviewAccount &account) { return account.dateNoteCount(); });
}

qsizetype ReviewStatement::yearUnknownCount() const {
    return sumOverAccounts(*this,
                           [](const ReviewAccount &account) { return account.yearUnknownCount(); });
}

qsizetype ReviewStatement::likelyRowCount() const {
    return sumOverAccounts(
        *this, [](const ReviewAccount &account) { return account.likelyRows().size(); });
}

// all_of is true for an empty list, so a statement without accounts is ruled out first.
bool ReviewStatement::allBalance() const {
    return !accounts.isEmpty() &&
           std::all_of(accounts.cbegin(), accounts.cend(),
                       [](const ReviewAccount &account) { return account.balances(); });
}

bool ReviewStatement::allProven() const {
    return !accounts.isEmpty() &&
           std::all_of(accounts.cbegin(), accounts.cend(),
                       [](const ReviewAccount &account) { return account.proven(); }) &&
           issues().isEmpty() && dateNoteCount() == 0;
}

// Compares counts, not page numbers; a statement without known pages is not taken as scanned.
bool ReviewStatement::allPagesScanned() const {
    return !pageSizes.isEmpty() && scannedPages.size() == pageSizes.size();
}

bool ReviewStatement::hasUnsettledAccount() const {
    return std::any_of(accounts.cbegin(), accounts.cend(),
                       [](const ReviewAccount &account) { return !account.settled(); });
}

// Scanned pages add one note however many there are: 2 warnings, 3 scanned pages and an account
// with 1 note give 2 + 1 + 1 = 4.
ReviewIssues ReviewStatement::issues() const {
    ReviewIssues result{.notes = warnings.size() + (scannedPages.isEmpty() ? 0 : 1),
                        .dateOrder = dateOrderInDoubt()};
    for (const ReviewAccount &account : accounts) {
        result.flaggedRows += account.rowsToCheck();
        result.notes += account.notes.size();
    }
    return result;
}

// Weighs the chosen order against the dates that fit one order only. With 3 day-first dates and no
// month-first ones, month first is in doubt and any other choice is not. Day first is in doubt
// only when the evidence is purely month-first; mixed evidence leaves it standing. What remains is
// left to the hints' own judgement.
bool ReviewStatement::dateOrderInDoubt() const {
    const bool onlyDayFirst = hints.dayFirstDates > 0 && hints.monthFirstDates == 0;
    const bool onlyMonthFirst = hints.monthFirstDates > 0 && hints.dayFirstDates == 0;
    if (onlyDayFirst)
        return dateOrder == DateOrder::monthFirst;
    if (dateOrder == DateOrder::dayFirst)
        return onlyMonthFirst;
    return hints.looksNonUS();
}

// The match must be exact, so a confirmation given for 3 flagged rows lapses when 2 are left, and
// counts again if the same issues return. Without open issues no confirmation is needed.
bool ReviewStatement::issuesConfirmed() const {
    const ReviewIssues current = issues();
    return current.isEmpty() || confirmedIssues == current;
}

// The row count is tested because a statement without accounts has nothing unsettled. Date notes
// are tested apart from the issues, so confirming the issues does not let a row with an unsure
// date through.
bool ReviewStatement::readyToExport() const {
    return rowCount() > 0 && dateNoteCount() == 0 && !hasUnsettledAccount() && issuesConfirmed();
}

// Searches the accounts row by row, so the cost grows with the rows ahead of the match; absent
// when no account holds the id.
std::optional<qsizetype> ReviewStatement::accountIndex(const QUuid &rowId) const {
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        const ReviewRows &rows = accounts[i].rows;
        if (std::any_of(rows.cbegin(), rows.cend(),
                        [&](const ReviewRow &row) { return row.id == rowId; }))
            return i;
    }
    return std::nullopt;
}

// Fills in the year for rows that lack one and returns how many were changed. Years outside 1900
// to 2200 change nothing and give 0.
qsizetype ReviewStatement::setYear(int year) {
    if (year < 1900 || year > 2200)
        return 0;
    // The year a row carries is a placeholder; 29 February waits for a leap year.
    const auto dates = [&](const ReviewRow &row) {
        // For 29 February, 2023 fails this test and leaves the row and its note alone, while 2024
        // passes and sets the date.
        return row.yearUnknown() && Day::isValid(year, row.date.m, row.date.d);
    };
    qsizetype changed = 0;
    for (ReviewAccount &account : accounts) {
        changed += account.rows.changeIf(dates, [&](ReviewRow &row) {
            row.date = Day{year, row.date.m, row.date.d};
            row.dateNote.reset();
            row.edited = true;
        });
    }
    return changed;
}

// Tries three sources for the year in turn: the typed text, the statement's period, then the row's
// own date. The flag returned with the day is false only when the year comes from a row whose year
// is unknown.
std::optional<ReviewStatement::TypedDay> ReviewStatement::day(const QString &typed,
                                                              const ReviewRow &row) const {
    const std::optional<PartialDate> date = DateText::partialDate(typed, dateOrder);
    if (!date)
        return std::nullopt;
    if (date->year) {
        // A typed year is final: an impossible date such as 29 February 2023 is refused, not
        // retried with another year.
        if (!Day::isValid(*date->year, date->month, date->day))
            return std::nullopt;
        return TypedDay{Day{*date->year, date->month, date->day}, true};
    }
    if (periodStart && periodEnd) {
        if (const auto resolved = date->resolve(*periodStart, *periodEnd))
            return TypedDay{resolved->day, true};
    }
    // The row's year may not suit the typed day: 29 February typed for a row dated 2023 gives no
    // day.
    if (!Day::isValid(row.date.y, date->month, date->day))
        return std::nullopt;
    // A row whose year is still a placeholder keeps its note.
    return TypedDay{Day{row.date.y, date->month, date->day}, !row.yearUnknown()};
}

// Takes this statement as the base and brings over suggestions from `current`, matching rows by
// id, so rows found in only one of the two get nothing. Neither statement is changed.
ReviewStatement ReviewStatement::carryingSuggestions(const ReviewStatement &current,
                                                     const QSet<QUuid> &dismissed) const {
    QHash<QUuid, QString> suggestions;
    for (const ReviewAccount &account : current.accounts) {
        for (const ReviewRow &row : account.rows) {
            if (row.suggestedCategory)
                suggestions.insert(row.id, *row.suggestedCategory);
        }
    }
    // A dismissed suggestion goes; a later one comes to a row without a category.
    const auto changes = [&](const ReviewRow &row) {
        // Dismissal is tested first, so a dismissed row cannot regain its suggestion even when
        // `current` still has one. Testing for a present suggestion keeps rows that need no change
        // from being counted as changed, and their chunks stay shared.
        if (dismissed.contains(row.id))
            return row.suggestedCategory.has_value();
        // A category that is set but empty counts as none, so such a row can still receive a
        // suggestion.
        const bool hasCategory = row.category && !row.category->isEmpty();
        return !hasCategory && !row.suggestedCategory && suggestions.contains(row.id);
    };
    ReviewStatement restored = *this;
    for (ReviewAccount &account : restored.accounts) {
        account.rows.changeIf(changes, [&](ReviewRow &row) {
            if (dismissed.contains(row.id))
                row.suggestedCategory.reset();
            else
                row.suggestedCategory = suggestions.value(row.id);
        });
    }
    return restored;
}

} // namespace tamberlode
