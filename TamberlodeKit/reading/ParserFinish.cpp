// Finishing a parse: raw rows become signed, dated transactions; each account
// is walked against its printed running balance and checked end to end.

#include "TamberlodeKit/reading/ParserRun.h"
#include "TamberlodeKit/text/CentsFormat.h"
#include "TamberlodeKit/text/CheckedMath.h"
#include "TamberlodeKit/text/Unicode.h"

#include <QHash>

#include <algorithm>

namespace tamberlode::StatementParser {

namespace {

// Rows may post up to three weeks outside the printed period (late postings,
// items pending at the cut-off) before their date earns a note.
constexpr qint64 periodSlackDays = 20;
// The year of undated rows on a statement that names none: a leap year, so
// that 29 February stays a day.
constexpr int placeholderYear = 2000;

const QString signNote =
    QStringLiteral("sign not certain (no marker, no section, no balance to check)");

struct Signed {
    qint64 cents = 0;
    bool uncertain = false;
};

Signed signedAmount(const RawTx &tx, int s, bool accountHasMarks) {
    const Amount &a = *tx.amount;
    const qint64 in = qint64(a.cents), out = -qint64(a.cents);
    if (!tx.role)
        return {out};
    if (*tx.role == Role::debit)
        return {out};
    if (*tx.role == Role::credit)
        return {in};
    if (s < 0) {
        const bool marked = a.markedNegative() || a.markedPositive();
        return {marked || tx.section == 1 ? in : out};
    }
    if (a.markedNegative())
        return {out};
    if (a.markedPositive())
        return {in};
    if (tx.section)
        return {*tx.section < 0 ? out : in};
    return {in, !accountHasMarks};
}

struct Dated {
    Day day;
    QStringList notes;
};

// What gives a row without a printed year its year.
struct YearSource {
    std::optional<Period> period;
    std::optional<Day> statementDate; // looked at only without a period
    int statementYear = 0;
    QString yearNote;
};

// The full date of a row, with the note that says why it may be wrong.
Dated fullDate(const PartialDate &date, const YearSource &source) {
    const std::optional<Period> &period = source.period;
    Dated dated;
    if (date.year) {
        dated.day = {*date.year, date.month, date.day};
        if (period && daysOutside(dated.day, *period) > periodSlackDays)
            dated.notes << QStringLiteral("date is far outside the statement period");
    } else if (!period && source.statementDate) {
        // A row's month after the statement's was last year's.
        const Day &on = *source.statementDate;
        dated.day = {on.y - (date.month > on.m ? 1 : 0), date.month, date.day};
    } else if (!period) {
        dated.day = {source.statementYear, date.month, date.day};
        dated.notes << source.yearNote;
    } else if (const auto resolved = date.resolve(period->start, period->end)) {
        dated.day = resolved->day;
        if (resolved->distance > periodSlackDays)
            dated.notes << QStringLiteral("date is outside the statement period");
    } else {
        dated.day = {period->end.y, date.month, date.day};
        dated.notes << QStringLiteral("date is outside the statement period");
    }
    // A printed day that does not exist in the year it was given (29 February
    // of a common year) waits for the user to set the date.
    if (!Day::isValid(dated.day.y, dated.day.m, dated.day.d))
        dated.notes
            << QStringLiteral("year unknown (this day does not exist in %1)").arg(dated.day.y);
    return dated;
}

QRectF boxOf(const RawTx &tx) {
    return QRectF(tx.minX, tx.top, std::max(1.0, tx.maxX - tx.minX),
                  std::max(1.0, tx.bottom - tx.top));
}

// An account's rows and notes as they are built.
struct Building {
    QList<Transaction> rows;
    QList<bool> uncertain;
    QList<qsizetype> rowOfItem; // per item: its output row, or -1
    QStringList notes;
    bool overflow = false; // some sum left the 64-bit range
};

Building buildRows(const Run &run, const Acct &acct, int s, const YearSource &years) {
    const bool hasMarks = std::any_of(acct.items.begin(), acct.items.end(), [&](const Item &i) {
        if (i.kind != Item::Kind::tx)
            return false;
        const RawTx &tx = run.txs[i.tx];
        return tx.role == Role::amount && tx.amount && tx.amount->markedNegative();
    });
    Building b;
    // A long statement's rows are the most of what a read holds; grown one by
    // one, their lists would hold up to twice that.
    b.rowOfItem.reserve(acct.items.size());
    b.rows.reserve(acct.items.size());
    b.uncertain.reserve(acct.items.size());
    for (const Item &item : acct.items) {
        b.rowOfItem << -1;
        if (item.kind != Item::Kind::tx)
            continue;
        const RawTx &tx = run.txs[item.tx];
        if (!tx.amount) {
            b.notes << QStringLiteral("a dated line on page %1 had no amount: \"%2\"")
                           .arg(tx.page + 1)
                           .arg(tx.desc);
            continue;
        }
        const Signed amount = signedAmount(tx, s, hasMarks);
        const Dated dated = fullDate(tx.date, years);
        Transaction t;
        t.date = dated.day;
        t.description = Unicode::withoutLigatures(tx.desc);
        t.cents = amount.cents;
        t.balance = tx.balance;
        t.account = acct.key;
        t.page = tx.page + 1;
        t.flags = tx.flags + dated.notes;
        t.box = boxOf(tx);
        b.rowOfItem.last() = b.rows.size();
        b.rows << t;
        b.uncertain << amount.uncertain;
    }
    return b;
}

// value + s × cents, absent when it leaves the 64-bit range.
std::optional<qint64> plusSigned(qint64 value, int s, qint64 cents) {
    return s > 0 ? checkedAdd(value, cents) : checkedSub(value, cents);
}

void walkBalances(const Acct &acct, int s, Building &b) {
    const bool anchorFirst = !acct.items.isEmpty() && acct.items.first().kind == Item::Kind::anchor;
    std::optional<qint64> running =
        anchorFirst ? (acct.firstAnchor ? acct.firstAnchor : acct.summaryOpening)
                    : (acct.summaryOpening ? acct.summaryOpening : acct.firstAnchor);
    bool rowsSeen = false;
    for (qsizetype i = 0; i < acct.items.size(); ++i) {
        const Item &item = acct.items[i];
        if (item.kind == Item::Kind::anchor) {
            if (!item.balance)
                continue;
            if (running && *running != *item.balance && rowsSeen)
                b.notes << QStringLiteral("balance forward %1 doesn't follow from the rows above "
                                          "(%2); rows may be missing")
                               .arg(centsText(item.balance), centsText(running));
            running = item.balance;
            continue;
        }
        const qsizetype r = b.rowOfItem[i];
        if (r < 0)
            continue;
        rowsSeen = true;
        Transaction &row = b.rows[r];
        if (!running) {
            running = row.balance; // stays absent without a printed balance
            continue;
        }
        const auto expected = plusSigned(*running, s, row.cents);
        if (!expected)
            b.overflow = true;
        if (!row.balance) {
            running = expected;
            continue;
        }
        if (expected == row.balance) {
            b.uncertain[r] = false;
        } else if (expected && b.uncertain[r] &&
                   plusSigned(*running, s, -row.cents) == row.balance) {
            row.cents = -row.cents;
            b.uncertain[r] = false;
        } else if (expected) {
            row.flags << QStringLiteral("running balance doesn't match (expected %1)")
                             .arg(centsText(expected));
        }
        running = row.balance;
    }
    for (qsizetype r = 0; r < b.rows.size(); ++r)
        if (b.uncertain[r])
            b.rows[r].flags << signNote;
}

const QString unevidencedSignNote =
    QStringLiteral("signs not checked: nothing shows whether this is a bank account or a card, "
                   "and no balance is printed; if charges show as money in, select the rows "
                   "and use Reverse Sign");

// Whether the account's rows took their signs from the bank account's
// convention alone: no card summary and no kind printed, a single amount
// column and no section heading, and no printed balance to check them by.
// On a card, every such row would be the other way round.
bool signsRestOnNothing(const Run &run, const Acct &acct, const Building &b) {
    if (acct.cardEvidence || acct.kind)
        return false;
    if (std::any_of(b.rows.begin(), b.rows.end(), [](const Transaction &t) { return t.balance; }))
        return false;
    return std::any_of(acct.items.begin(), acct.items.end(), [&](const Item &item) {
        if (item.kind != Item::Kind::tx)
            return false;
        const RawTx &tx = run.txs[item.tx];
        return tx.amount && tx.role && *tx.role != Role::debit && *tx.role != Role::credit &&
               !tx.section;
    });
}

// A statement whose numeric dates can only be read in the other order, where
// the period, when printed, reads in that order too: its rows would be dated
// wrong, some of them silently.
std::optional<QString> dateOrderNote(const Run &run) {
    const auto suggested = run.hints.suggestedDateOrder();
    const DateOrder chosen = run.dayFirst ? DateOrder::dayFirst : DateOrder::monthFirst;
    if (!suggested || *suggested == chosen || (run.period && !run.otherOrderPeriod))
        return std::nullopt;
    return *suggested == DateOrder::dayFirst
               ? QStringLiteral("dates here can only be day first (DD/MM), but were read month "
                                "first; choose Statement > Read Dates as DD/MM")
               : QStringLiteral("dates here can only be month first (MM/DD), but were read day "
                                "first; choose Statement > Read Dates as MM/DD (US)");
}

} // namespace

std::optional<int> mostCommonYear(const QList<int> &years) {
    QHash<int, int> counts;
    std::optional<int> best;
    for (int year : years) {
        const int n = ++counts[year];
        if (!best || n > counts[*best])
            best = year;
    }
    return best;
}

qint64 daysOutside(const Day &day, const Period &period) {
    if (day < period.start)
        return period.start.number() - day.number();
    if (period.end < day)
        return day.number() - period.end.number();
    return 0;
}

StatementResult finish(const Run &run) {
    const auto commonYear = mostCommonYear(run.allYears);
    const YearSource years{run.period, run.statementDate, commonYear.value_or(placeholderYear),
                           commonYear
                               ? QStringLiteral("year taken from other dates on the statement")
                               : QStringLiteral("year unknown (no statement period found)")};
    StatementResult result;
    for (const Acct &acct : run.accts) {
        const int s = acct.cardEvidence ? -1 : 1;
        Building b = buildRows(run, acct, s, years);
        walkBalances(acct, s, b);

        AccountResult account;
        account.number = acct.key;
        account.isCard = acct.cardEvidence;
        account.kind =
            acct.cardEvidence ? AccountKind::card : acct.kind.value_or(AccountKind::checking);
        account.opening = acct.summaryOpening ? acct.summaryOpening : acct.firstAnchor;
        account.closing = acct.summaryClosing ? acct.summaryClosing : acct.lastClosingAnchor;
        if (!account.opening && !b.rows.isEmpty() && b.rows.first().balance) {
            const Transaction &first = b.rows.first();
            account.opening = plusSigned(*first.balance, s, -first.cents);
            account.endsFromRunningBalance = account.opening.has_value();
            b.overflow = b.overflow || !account.opening;
        }
        if (!account.closing) {
            const auto last = std::find_if(b.rows.crbegin(), b.rows.crend(),
                                           [](const Transaction &t) { return t.balance; });
            if (last != b.rows.crend()) {
                account.closing = last->balance;
                account.endsFromRunningBalance = true;
            }
        }
        if (account.opening && account.closing) {
            const auto sum = checkedSum(b.rows, [](const Transaction &t) { return t.cents; });
            const auto computed = sum ? plusSigned(*account.opening, s, *sum) : std::nullopt;
            account.reconciled = !b.overflow && computed == account.closing;
        }

        if (b.rows.isEmpty()) {
            if (!account.opening || !account.closing || *account.opening == *account.closing)
                continue;
            account.reconciled = false;
            account.endsFromRunningBalance = false;
            account.flags = {QStringLiteral("balance changed but no transactions were read")};
        } else {
            if (!account.reconciled && signsRestOnNothing(run, acct, b))
                b.notes << unevidencedSignNote;
            account.transactions = b.rows;
            account.flags = b.notes;
        }
        result.accounts << account;
    }
    result.flags = run.flags;
    if (const auto note = dateOrderNote(run))
        result.flags << *note;
    if (run.period) {
        result.periodStart = run.period->start;
        result.periodEnd = run.period->end;
    }
    result.scannedPages = run.scanned;
    result.hints = run.hints;
    return result;
}

} // namespace tamberlode::StatementParser
