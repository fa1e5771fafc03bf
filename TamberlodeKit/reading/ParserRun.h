#pragma once

// The statement parser's own state and steps. Included only by the parser's
// sources and its tests.

#include "TamberlodeKit/reading/Amount.h"
#include "TamberlodeKit/reading/PageText.h"
#include "TamberlodeKit/reading/PartialDate.h"
#include "TamberlodeKit/reading/RegionHints.h"
#include "TamberlodeKit/reading/StatementResult.h"
#include "TamberlodeKit/text/Day.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace tamberlode::StatementParser {

// A description may start this far (points) left of its column's label:
// labels and the text under them are aligned by eye, not exactly.
constexpr double descColumnSlack = 6;
// A sign marker set apart after its amount: "12.34 CR" may be spaced wider
// than "$ 12.34" is, within about a character's height.
constexpr double suffixMarkerGapShare = 1.2; // of the taller word's height

// The column a header cell names.
enum class Role { date, desc, debit, credit, amount, balance, ref, other };

// One header cell; `text` is normalised.
struct Label {
    Role role = Role::other;
    QString text;
    double minX = 0;
    double maxX = 0;
    friend bool operator==(const Label &, const Label &) = default;
};

// The header of a ledger table, left to right.
struct Columns {
    QList<Label> labels;
    friend bool operator==(const Columns &, const Columns &) = default;
};

// A closed interval of x coordinates, both ends included.
struct ColumnRange {
    double lo = 0;
    double hi = std::numeric_limits<double>::max();
    bool contains(double x) const { return x >= lo && x <= hi; }
    friend bool operator==(const ColumnRange &, const ColumnRange &) = default;
};

// The kind of table the line pass is in.
struct Table {
    enum class Kind {
        ledger, // a transaction table with a description column
        grid,   // a check grid: column groups of number, date and amount
        skip,   // a table whose rows are not transactions
    };
    Kind kind = Kind::skip;
    Columns columns;           // ledger
    QList<ColumnRange> ranges; // grid: the x span of each column group
    friend bool operator==(const Table &, const Table &) = default;
};

// One raw row as read, before its sign and year are settled.
struct RawTx {
    PartialDate date;
    // The words of its description, one space between: one string, as the
    // rows of a long statement are the most of what a read holds.
    QString desc;
    std::optional<Amount> amount;
    std::optional<Role> role; // the column the amount stood under
    std::optional<qint64> balance;
    std::optional<int> section;
    QString account;
    int page = 0; // page index, 0-based
    QStringList flags;
    double bottom = 0;
    double top = 0;
    double minX = 0;
    double maxX = 0;
    friend bool operator==(const RawTx &, const RawTx &) = default;
};

// One entry of an account's list: a row, or a balance row printed in a table.
struct Item {
    enum class Kind { tx, anchor };
    Kind kind = Kind::tx;
    qsizetype tx = -1;             // index into Run::txs
    std::optional<qint64> balance; // anchor
    static Item row(qsizetype index) { return {Kind::tx, index, std::nullopt}; }
    static Item anchor(std::optional<qint64> balance) { return {Kind::anchor, -1, balance}; }
    friend bool operator==(const Item &, const Item &) = default;
};

// One account being read.
struct Acct {
    QString key;
    bool cardEvidence = false;
    QSet<QString> cardSignals;
    std::optional<AccountKind> kind;
    std::optional<qint64> summaryOpening;
    std::optional<qint64> summaryClosing;
    std::optional<qint64> firstAnchor;
    std::optional<qint64> lastClosingAnchor;
    QList<Item> items;
};

struct Period {
    Day start;
    Day end;
    friend bool operator==(const Period &, const Period &) = default;
};

// Memory the line pass reuses from line to line, so that a line allocates
// little beyond what the parse keeps of it.
struct LineBuffers {
    QStringList norms;      // the keyword text of each word
    QString norm;           // the line's keyword text
    QString printed;        // the words as printed, one space between
    std::vector<char> used; // the ledger split: the words it has placed
    QString desc;           // the ledger split: the description, and its keyword text
    QString normDesc;
};

// The state of one parse: filled by the page pass and the readers, consumed by
// finish().
struct Run {
    QList<RawTx> txs;
    QList<Acct> accts{Acct{}};
    QHash<QString, qsizetype> acctIndex{{QString(), 0}}; // key -> index in accts
    qsizetype cur = 0;
    std::optional<Table> table;
    std::optional<int> section;
    std::optional<qsizetype> open; // index into txs
    std::optional<double> lastBottom;
    int lastPage = -1; // page index of the last row or header read
    std::optional<PartialDate> lastDate;
    QStringList flags;
    std::map<int, int> unread;        // page index -> dated lines outside tables
    std::map<int, int> unreadInTable; // page index -> dated table lines not read
    std::optional<Period> period;
    std::optional<Day> statementDate;       // gives rows their year when no period is printed
    std::optional<Period> otherOrderPeriod; // the period as the other date order reads it
    QList<int> allYears;
    QList<int> scanned;  // page numbers, counting from 1
    QList<int> timedOut; // page numbers of the pages whose text took too long to read
    RegionHints hints;
    std::optional<AccountKind> pendingKind;
    bool dayFirst = false;
    LineBuffers buffers;

    Acct &account() { return accts[cur]; }
};

// --- Driver and line pass -------------------------------------------------

void readPage(const PageText &page, Run &run);
// Every page, then the notes on pages that were not read.
void readPages(const QList<PageText> &pages, Run &run);
void readLine(const Line &line, Run &run);
StatementResult finish(const Run &run);

enum class Joining { keepEmpty, skipEmpty };
// The texts one space apart into `out`, whose buffer is reused: sized once and
// written in place, as a line's dozen appends cost more than its text.
template <typename Texts> void joinTexts(const Texts &texts, Joining joining, QString &out) {
    const auto kept = [&](QStringView text) {
        return joining == Joining::keepEmpty || !text.isEmpty();
    };
    qsizetype size = 0;
    for (const QStringView text : texts)
        size += kept(text) ? text.size() + 1 : 0;
    out.resize(std::max<qsizetype>(size - 1, 0));
    QChar *const begin = out.data();
    QChar *at = begin;
    bool first = true;
    for (const QStringView text : texts) {
        if (!kept(text))
            continue;
        if (!first)
            *at++ = u' ';
        first = false;
        at = std::copy(text.begin(), text.end(), at);
    }
}

// The keyword text of each word, in order; joined by single spaces (empty
// ones left out) they give the keyword text of the line.
QStringList normalizedWords(const QList<Word> &words);
QString joinedNorms(const QStringList &norms);
// The same into buffers that are reused.
void normalizeWords(const QList<Word> &words, QStringList &norms);
void joinNorms(const QStringList &norms, QString &out);

Line joinSignMarkers(const Line &line);
// True for a line that holds nothing but a page number ("Page 2 of 5", "Page 2").
bool isPageNumberLine(const QString &normalizedText);
// The line without the words of any "page N of M" it holds.
Line withoutPageNumbers(const Line &line);

const QStringList &stopPhrases();
const QStringList &minimumPaymentPhrases();

// --- Table header and columns ---------------------------------------------

// `normalizedText` is the keyword text of the line, the words' joined.
std::optional<Table> tableHeader(const QList<Word> &words, const QStringList &normalizedWords,
                                 QStringView normalizedText);
void refineLabel(Label &label, int &matched);

struct ColumnChoice {
    qsizetype label = -1; // index into the labels
    bool ambiguous = false;
    friend bool operator==(const ColumnChoice &, const ColumnChoice &) = default;
};
// The money column a word from x0 to x1 stands under.
std::optional<ColumnChoice> amountColumn(const QList<Label> &labels, double x0, double x1);
ColumnRange columnSpan(const QList<Label> &labels, double minX);
bool isMoneyRole(Role role);
int count(Role role, const QList<Label> &labels);
// The first description label; every ledger has one.
const Label &descLabel(const QList<Label> &labels);
// The first date label; every ledger has one.
const Label &firstDateLabel(const QList<Label> &labels);

// --- Accounts, balance lines and period -----------------------------------

const QStringList &openingPhrases();
const QStringList &closingPhrases();
const QStringList &cardPhrases();

void readBalanceLine(const QList<Word> &words, const QStringList &normalizedWords, Run &run);
std::optional<QString> accountNumber(const QString &lineText);
std::optional<AccountKind> accountKind(const QString &normalizedText);
bool containsAnyPhrase(const QStringList &phrases, const QString &normalizedText);
std::optional<int> sectionSign(const QString &normalizedText);
// The section sign of a short line made only of section words ("Fees",
// "Payments and Credits"), which is a heading wherever it stands.
std::optional<int> groupHeadingSign(const QString &normalizedText, qsizetype wordCount);
// What a period's patterns need of a line before they are tried: an ASCII
// digit (any other is refused), and two numeric dates' four slashes, two ISO
// dates' four hyphens or two months' names. Gathered a piece at a time, so a
// line's words can be looked at before they are joined.
struct PeriodClues {
    bool digit = false;
    qsizetype slashes = 0;
    qsizetype hyphens = 0;
    int monthNames = 0; // counted up to two
    void add(QStringView text);
    bool mayHoldPeriod() const;
};
std::optional<Period> findPeriod(const QString &lineText, bool dayFirst);
// The date after "statement date" or "closing date", with its year.
std::optional<Day> findStatementDate(const QList<Word> &words, const QStringList &normalizedWords,
                                     bool dayFirst);
// The last four digits of an account named in a heading without the words
// "account number": "Savings Account XXXXXX8559", "Savings ••••4425",
// "Savings Account ending in 8559", "Savings - 8559".
std::optional<QString> headingAccountNumber(const QString &lineText, const QString &normalizedText);

// --- Row readers -----------------------------------------------------------

std::optional<PartialDate::Parsed> leadingDate(const QList<Word> &words, qsizetype index,
                                               bool dayFirst);
// A line's words as the ledger reader takes them: with their keyword texts and
// the date the line starts with, worked out once by the line pass.
struct LedgerWords {
    QList<Word> words;
    QStringList norms;
    std::optional<PartialDate::Parsed> leadingDate;
    static LedgerWords of(const QList<Word> &words, bool dayFirst);
};
bool readLedgerRow(int pageIndex, const LedgerWords &line, const QList<Label> &labels, double top,
                   double bottom, Run &run);
bool readGridRow(int pageIndex, const QList<Word> &words, const QList<ColumnRange> &ranges,
                 double bottom, Run &run);
bool matchesSlashDate(const QString &text);
QString unreadableDateNote(const QString &text);

// --- Finish ------------------------------------------------------------------

std::optional<int> mostCommonYear(const QList<int> &years);
qint64 daysOutside(const Day &day, const Period &period);

} // namespace tamberlode::StatementParser
