/*
 * Answers questions about an account's rows and checks them against its opening and closing
 * balances. Most getters go through worked(), which returns a shared AccountFigures matching the
 * account's current state, and that object runs one of the row-walking functions above it on first
 * need. Breaks feed both the suspects and the count of rows to check; suspects also need the gap,
 * which comes from status() and so from the sums. Status and confirmation are derived anew on each
 * call from those cached sums. Arithmetic that overflows yields an absent value instead of a wrong
 * one.
 */
#include "TamberlodeKit/review/ReviewAccount.h"

#include "TamberlodeKit/text/CheckedMath.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace tamberlode {

namespace {

// A row whose printed balance differs from the one reached by walking the rows. `row` is its
// position in the account's rows and `expected` the value the walk had reached.
struct Break {
    qsizetype row;
    qint64 expected;
};

using Range = ReviewAccount::Range;

// The first value becomes both ends of the range, so a range that is present has at least one
// value behind it.
void widen(std::optional<Range> &range, qint64 value) {
    if (!range)
        range = Range{value, value};
    range->low = std::min(range->low, value);
    range->high = std::max(range->high, value);
}

// The three sums are absent only when they overflow, whereas `amounts` is absent when there are no
// rows.
struct Sums {
    std::optional<qint64> total;
    std::optional<qint64> moneyIn;
    std::optional<qint64> moneyOut; // zero or negative
    std::optional<Range> amounts;
};

Sums sumsOf(const ReviewRows &rows) {
    // The sums start at 0 and not absent, so an account without rows has a total of 0 and its
    // closing can still be computed.
    Sums sums{.total = 0, .moneyIn = 0, .moneyOut = 0, .amounts = std::nullopt};
    // A sum that cannot be held stays absent.
    const auto add = [](std::optional<qint64> &sum, qint64 cents) {
        if (sum)
            sum = checkedAdd(*sum, cents);
    };
    for (const ReviewRow &row : rows) {
        add(sums.total, row.cents);
        // A zero amount falls to moneyOut, where it changes nothing.
        add(row.cents > 0 ? sums.moneyIn : sums.moneyOut, row.cents);
        widen(sums.amounts, row.cents);
    }
    return sums;
}

// Apart from the sums, which read only the amounts.
struct Counts {
    qsizetype dateNotes = 0;
    qsizetype yearUnknown = 0;
    qsizetype pendingSuggestions = 0;
    bool balances = false;
    bool categories = false;
    // Absent when no row has a printed balance.
    std::optional<Range> balanceRange;
    int highestPage = 0;
};

Counts countsOf(const ReviewRows &rows) {
    Counts counts;
    for (const ReviewRow &row : rows) {
        if (row.hasDateNote())
            ++counts.dateNotes;
        if (row.yearUnknown())
            ++counts.yearUnknown;
        // A suggestion stops being pending once the row has a category, whichever one that is.
        if (row.suggestedCategory && !row.category)
            ++counts.pendingSuggestions;
        counts.balances = counts.balances || row.balance;
        counts.categories = counts.categories || row.category;
        if (row.balance)
            widen(counts.balanceRange, *row.balance);
        counts.highestPage = std::max(counts.highestPage, row.page);
    }
    return counts;
}

// Where the rows with a box stand, by page.
QList<qsizetype> boxedByPageOf(const ReviewRows &rows) {
    struct Boxed {
        int page;
        qsizetype row;
    };
    std::vector<Boxed> boxed;
    qsizetype i = 0;
    for (const ReviewRow &row : rows) {
        if (row.box)
            boxed.push_back({row.page, i});
        ++i;
    }
    // The sort must be stable to keep row order within a page: boxed rows 0, 1, 2 on pages 2, 1, 2
    // come out as 1, 0, 2.
    std::stable_sort(boxed.begin(), boxed.end(),
                     [](const Boxed &a, const Boxed &b) { return a.page < b.page; });
    QList<qsizetype> byPage;
    byPage.reserve(qsizetype(boxed.size()));
    for (const Boxed &b : boxed)
        byPage.append(b.row);
    return byPage;
}

// One pass over the rows, taking up every printed balance again so that one
// error never runs on to the end of the account. Without an opening balance
// the first printed balance is the starting point and is not itself tested.
QList<Break> breaksOf(const ReviewAccount &account) {
    QList<Break> breaks;
    const int s = account.sign();
    std::optional<qint64> running = account.opening;
    qsizetype i = 0;
    for (const ReviewRow &row : account.rows) {
        if (running) {
            // A running value that cannot be held is lost like a missing
            // opening; the next printed balance starts the walk again.
            const auto moved = checkedMul(s, row.cents);
            // With sign 1, an opening of 10000 and a row of -2500 give 7500. If that row prints
            // 7400, it is a break with 7500 expected, and the next row goes on from 7400.
            running = moved ? checkedAdd(*running, *moved) : std::nullopt;
            if (row.balance && running && *running != *row.balance)
                breaks.append({i, *running});
        }
        if (row.balance)
            running = row.balance;
        ++i;
    }
    return breaks;
}

// What may be wrong with each row, by row id. A row without suspects appears in none of the three.
struct Suspects {
    QHash<QUuid, QList<Suspect>> byRow;
    QList<QUuid> rows;   // in row order
    QList<QUuid> linked; // those with a suspect other than flagged, in row order
};

Suspects suspectsOf(const ReviewAccount &account, const QList<Break> &breaks) {
    Suspects result;
    const int s = account.sign();
    const std::optional<qint64> gap = account.gap();
    // The row that, removed or reversed, closes the gap moves it by -gap.
    const std::optional<qint64> closing = gap ? checkedNegate(*gap) : std::nullopt;
    // Breaks are stored in ascending row order, so one cursor moving along with the rows finds
    // them without a search.
    auto nextBreak = breaks.cbegin();
    QList<Suspect> found;
    qsizetype i = 0;
    for (const ReviewRow &row : account.rows) {
        found.clear();
        if (nextBreak != breaks.cend() && nextBreak->row == i) {
            found.append(Suspect::balanceBreak(nextBreak->expected));
            ++nextBreak;
        }
        if (row.hasReasons())
            found.append(Suspect::flagged());
        // A zero amount moves nothing, whether removed or reversed. Without a gap amount, only
        // breaks and flags can make a row suspect.
        if (closing && row.cents != 0) {
            const auto moved = checkedMul(s, row.cents);
            // With sign 1, a computed closing of 10500 against a printed 10000 is a gap of -500,
            // so `closing` is 500. Removing a row of 500 takes the excess away.
            if (moved && *moved == *closing)
                found.append(Suspect::removingBalances());
            // Reversing a row moves the closing by twice its amount: in the same example a row of
            // 250 turned into -250 takes 500 off.
            const auto twice = moved ? checkedMul(2, *moved) : std::nullopt;
            if (twice && *twice == *closing)
                found.append(Suspect::signFlipBalances());
        }
        if (!found.isEmpty()) {
            result.byRow.insert(row.id, found);
            result.rows.append(row.id);
            // Flagged is appended before the two gap suspects, so a single entry has to be
            // compared, while two or more entries always include one that is not flagged.
            if (found.size() > 1 || found.first() != Suspect::flagged())
                result.linked.append(row.id);
        }
        ++i;
    }
    return result;
}

// Counts a row once even if it is both a break and flagged. Rows suspected only because they would
// close the gap are not counted.
qsizetype rowsToCheckOf(const ReviewRows &rows, const QList<Break> &breaks) {
    auto nextBreak = breaks.cbegin();
    qsizetype count = 0;
    qsizetype i = 0;
    for (const ReviewRow &row : rows) {
        const bool broken = nextBreak != breaks.cend() && nextBreak->row == i;
        if (broken)
            ++nextBreak;
        if (broken || row.hasReasons())
            ++count;
        ++i;
    }
    return count;
}

// Threads arriving during the first call wait for its result. If `work` throws, the flag stays
// unset and the next caller tries again. The reference is valid only as long as the object holding
// `value`.
template <typename T, typename Work> const T &once(std::once_flag &done, T &value, Work work) {
    std::call_once(done, [&] { value = work(); });
    return value;
}

} // namespace

// The figures of one revision of an account's rows and ends. Each is worked
// out on its first read, once, also when copies on several threads read it.
class AccountFigures {
public:
    // Records the inputs only and keeps no reference to the account. Each later call is passed the
    // account again, which must still match these inputs, or figures of different states would
    // mix.
    explicit AccountFigures(const ReviewAccount &account)
        : m_revision(account.rows.revision()), m_opening(account.opening),
          m_closing(account.closing), m_isCard(account.isCard) {}

    // Rows are compared by revision alone, not by content. Any further account field that a figure
    // comes to depend on has to be recorded and compared here too.
    bool workedFrom(const ReviewAccount &account) const {
        return m_revision == account.rows.revision() && m_opening == account.opening &&
               m_closing == account.closing && m_isCard == account.isCard;
    }

    const Sums &sums(const ReviewAccount &account) {
        return once(m_sumsDone, m_sums, [&] { return sumsOf(account.rows); });
    }
    const Counts &counts(const ReviewAccount &account) {
        return once(m_countsDone, m_counts, [&] { return countsOf(account.rows); });
    }
    const QList<Break> &breaks(const ReviewAccount &account) {
        return once(m_breaksDone, m_breaks, [&] { return breaksOf(account); });
    }
    const Suspects &suspects(const ReviewAccount &account) {
        // Runs under its own flag while breaks, and the sums reached through account.gap(), use
        // theirs. A figure whose work led back to itself would wait on its own flag.
        return once(m_suspectsDone, m_suspects,
                    [&] { return suspectsOf(account, breaks(account)); });
    }
    qsizetype rowsToCheck(const ReviewAccount &account) {
        return once(m_rowsToCheckDone, m_rowsToCheck,
                    [&] { return rowsToCheckOf(account.rows, breaks(account)); });
    }
    const RowPositions &positions(const ReviewAccount &account) {
        return once(m_positionsDone, m_positions, [&] { return RowPositions(account.rows); });
    }
    const QList<qsizetype> &boxedByPage(const ReviewAccount &account) {
        return once(m_boxedDone, m_boxed, [&] { return boxedByPageOf(account.rows); });
    }

private:
    // What the figures are worked out from.
    quint64 m_revision;
    std::optional<qint64> m_opening;
    std::optional<qint64> m_closing;
    bool m_isCard;

    // One flag per value, so reading the sums does not force the other figures to be worked out.
    // Flags cannot be copied, so copies of the account can share this object only through a
    // pointer.
    std::once_flag m_sumsDone;
    Sums m_sums;
    std::once_flag m_countsDone;
    Counts m_counts;
    std::once_flag m_breaksDone;
    QList<Break> m_breaks;
    std::once_flag m_suspectsDone;
    Suspects m_suspects;
    std::once_flag m_rowsToCheckDone;
    qsizetype m_rowsToCheck = 0;
    std::once_flag m_positionsDone;
    RowPositions m_positions;
    std::once_flag m_boxedDone;
    QList<qsizetype> m_boxed;
};

// Two threads may both find the figures outdated and build their own. Either object is correct,
// and the later store stays. The returned pointer keeps the figures alive even if another thread
// replaces them meanwhile.
std::shared_ptr<AccountFigures> ReviewAccount::worked() const {
    std::shared_ptr<AccountFigures> figures = this->figures.m_figures.load();
    if (!figures || !figures->workedFrom(*this)) {
        figures = std::make_shared<AccountFigures>(*this);
        this->figures.m_figures.store(figures);
    }
    return figures;
}

// Without a given kind, isCard decides between card and checking. The confirmation fields are not
// set here and keep their defaults.
ReviewAccount ReviewAccount::make(QUuid id, QString number, bool isCard,
                                  std::optional<AccountKind> kind, std::optional<qint64> opening,
                                  std::optional<qint64> closing, ReviewRows rows, QStringList notes,
                                  bool endsFromRunningBalance) {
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
    return worked()->sums(*this).total;
}

std::optional<qint64> ReviewAccount::moneyIn() const {
    return worked()->sums(*this).moneyIn;
}

std::optional<qint64> ReviewAccount::moneyOut() const {
    return worked()->sums(*this).moneyOut;
}

qsizetype ReviewAccount::dateNoteCount() const {
    return worked()->counts(*this).dateNotes;
}

qsizetype ReviewAccount::yearUnknownCount() const {
    return worked()->counts(*this).yearUnknown;
}

qsizetype ReviewAccount::pendingSuggestionCount() const {
    return worked()->counts(*this).pendingSuggestions;
}

bool ReviewAccount::hasBalances() const {
    return worked()->counts(*this).balances;
}

bool ReviewAccount::hasCategories() const {
    return worked()->counts(*this).categories;
}

std::optional<ReviewAccount::Range> ReviewAccount::amountRange() const {
    return worked()->sums(*this).amounts;
}

std::optional<ReviewAccount::Range> ReviewAccount::balanceRange() const {
    return worked()->counts(*this).balanceRange;
}

int ReviewAccount::highestPage() const {
    return worked()->counts(*this).highestPage;
}

// Returned by value, so the result is copied before the temporary pointer from worked() lets go of
// the figures.
RowPositions ReviewAccount::rowPositions() const {
    return worked()->positions(*this);
}

QList<qsizetype> ReviewAccount::boxedRowsByPage() const {
    return worked()->boxedByPage(*this);
}

// Works out the cached figures ahead of their first read. Breaks have no call of their own because
// suspects needs them.
void ReviewAccount::workOutFigures() const {
    const std::shared_ptr<AccountFigures> figures = worked();
    figures->sums(*this);
    figures->counts(*this);
    figures->suspects(*this);
    figures->rowsToCheck(*this);
    figures->positions(*this);
    figures->boxedByPage(*this);
}

// Opening plus sign times total: 10000 with sign 1 and a total of -2500 gives 7500. Absent without
// an opening or when any step overflows.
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
    // Both ends are known here, so an absent value means overflow, which is reported as a gap
    // without an amount and not as unchecked.
    if (!computed)
        return BalanceStatus::gap(std::nullopt);
    if (*computed == *closing)
        return BalanceStatus::balances();
    return BalanceStatus::gap(checkedSub(*closing, *computed));
}

// Absent for a balanced account, an unchecked one and a gap too large to hold alike; status()
// tells them apart.
std::optional<qint64> ReviewAccount::gap() const {
    const BalanceStatus state = status();
    return state.kind == BalanceStatus::Kind::gap ? state.amount : std::nullopt;
}

bool ReviewAccount::balances() const {
    return status().kind == BalanceStatus::Kind::balances;
}

// An account whose ends were taken from its running balance can balance but is never proven by it.
bool ReviewAccount::proven() const {
    return !endsFromRunningBalance && balances();
}

// The gap in the direction of row amounts: with sign -1 a gap of 500 gives -500, and adding a row
// of -500 would move the computed closing by 500.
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
        // The accepted gap must equal the present one: after confirming 500, an edit that leaves
        // 300 makes the account unsettled again. The first test matters because two absent amounts
        // would compare equal.
        return state.amount && confirmedGap == state.amount;
    }
    return false;
}

// Accepts the state as it is now. A balanced account needs no acceptance, so nothing is stored for
// it.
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
    // Held in a local because the loop walks a list inside the figures, which a temporary pointer
    // might free before the loop runs.
    const std::shared_ptr<AccountFigures> figures = worked();
    QHash<QUuid, qint64> result;
    // Breaks hold positions, valid for this revision of the rows only, so they are turned into row
    // ids for the caller.
    for (const Break &b : figures->breaks(*this))
        result.insert(rows[b.row].id, b.expected);
    return result;
}

QHash<QUuid, QList<Suspect>> ReviewAccount::suspects() const {
    return worked()->suspects(*this).byRow;
}

QList<QUuid> ReviewAccount::likelyRows() const {
    return worked()->suspects(*this).rows;
}

QList<QUuid> ReviewAccount::linkedSuspectRows() const {
    return worked()->suspects(*this).linked;
}

qsizetype ReviewAccount::rowsToCheck() const {
    return worked()->rowsToCheck(*this);
}

} // namespace tamberlode
