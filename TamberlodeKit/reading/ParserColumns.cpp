// Table headers: which lines start a table, what kind of table, and which
// column a word stands under.

#include "TamberlodeKit/reading/ParserRun.h"
#include "TamberlodeKit/reading/TextPatterns.h"

#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace tamberlode::StatementParser {

namespace {

// An amount further than this (points) from every money column's label
// belongs to none of them.
constexpr double maxColumnDistance = 45;
// Beyond this distance from the nearest label, a second label nearly as
// close makes the choice ambiguous.
constexpr double clearColumnDistance = 8;
constexpr double ambiguousMargin = 6;
// An amount ending this far left of the leftmost money label sits in the
// description, not under a money column.
constexpr double moneyColumnsReach = 25;
// No statement prints a table with more columns than this; a line with more
// labels is not a header, so the per-row work under a header stays small.
constexpr qsizetype maxHeaderLabels = 64;
// A section's title over its rows is a few words.
constexpr qsizetype maxTitleWords = 4;

const QHash<QString, Role> &headerPhrases() {
    static const QHash<QString, Role> phrases = [] {
        const QList<std::pair<Role, QStringList>> lists{
            {Role::date,
             {"date", "trans date", "transaction date", "tran date", "posting date", "post date",
              "posted", "value date", "date posted", "posted date", "effective date",
              "process date", "trans", "post"}},
            {Role::desc,
             {"description", "transaction description", "details", "transaction details",
              "payment type and details", "transaction", "particulars", "memo", "payee",
              "merchant name", "activity", "description of transaction",
              "merchant name or transaction description", "narrative"}},
            {Role::debit,
             {"debits", "debit", "withdrawals", "withdrawal", "paid out", "money out",
              "withdrawals debits", "subtractions", "checks withdrawals", "debit amount",
              "withdrawal amount", "charges"}},
            {Role::credit,
             {"credits", "credit", "deposits", "deposit", "paid in", "money in", "deposits credits",
              "additions", "credit amount", "deposit amount"}},
            {Role::amount, {"amount", "transaction amount", "amount usd", "amt"}},
            {Role::balance,
             {"balance", "running balance", "daily balance", "ending daily balance", "balance usd",
              "ledger balance"}},
            {Role::ref,
             {"ref", "reference", "ref no", "reference no", "reference number", "check", "check no",
              "check number", "number", "no", "chk no", "serial no", "serial number", "cheque no",
              "chq no", "check num", "account number"}},
        };
        QHash<QString, Role> table;
        for (const auto &[role, list] : lists)
            for (const QString &phrase : list)
                table.insert(phrase, role);
        return table;
    }();
    return phrases;
}

const QHash<QString, Role> &headerWords() {
    static const QHash<QString, Role> words{
        {"date", Role::date},        {"description", Role::desc},  {"details", Role::desc},
        {"memo", Role::desc},        {"payee", Role::desc},        {"particulars", Role::desc},
        {"narrative", Role::desc},   {"debit", Role::debit},       {"debits", Role::debit},
        {"withdrawal", Role::debit}, {"withdrawals", Role::debit}, {"subtractions", Role::debit},
        {"charges", Role::debit},    {"credit", Role::credit},     {"credits", Role::credit},
        {"deposit", Role::credit},   {"deposits", Role::credit},   {"additions", Role::credit},
        {"balance", Role::balance},  {"amount", Role::amount},
    };
    return words;
}

// The first word of every header phrase: a cell word that is none of them
// starts no phrase.
const QSet<QString> &phraseStarts() {
    static const QSet<QString> starts = [] {
        QSet<QString> words;
        for (auto it = headerPhrases().cbegin(); it != headerPhrases().cend(); ++it)
            words.insert(it.key().section(' ', 0, 0));
        return words;
    }();
    return starts;
}

// Every word of the header phrases and header words that name a date column.
const QStringList &dateVocabulary() {
    static const QStringList vocabulary = [] {
        QStringList words;
        const auto add = [&](const QString &text) {
            for (const QString &w : text.split(' '))
                if (!words.contains(w))
                    words << w;
        };
        for (auto it = headerPhrases().cbegin(); it != headerPhrases().cend(); ++it)
            if (*it == Role::date)
                add(it.key());
        for (auto it = headerWords().cbegin(); it != headerWords().cend(); ++it)
            if (*it == Role::date)
                add(it.key());
        return words;
    }();
    return vocabulary;
}

// A date label is made of the words of a date phrase or holds a date header
// word, so a line without any of those words has none.
bool mentionsDateWords(QStringView normalizedText) {
    return containsWholeWords(normalizedText, dateVocabulary());
}

// The words of a line grouped into cells by the gaps between them.
QList<QList<qsizetype>> cells(const QList<Word> &words) {
    QList<QList<qsizetype>> groups;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (!groups.isEmpty()) {
            const Word &last = words[groups.last().last()];
            const Word &w = words[i];
            if (0.75 * std::max(w.height(), last.height()) > w.minX - last.maxX) {
                groups.last().append(i);
                continue;
            }
        }
        groups.append(QList<qsizetype>{i});
    }
    return groups;
}

// Labels of one cell: at each word the longest header phrase of up to six
// words, or an unnamed label for the word.
void phraseLabels(const QList<Word> &words, const QStringList &norms, const QList<qsizetype> &cell,
                  QList<Label> &labels, int &matched) {
    qsizetype i = 0;
    while (i < cell.size()) {
        if (norms[cell[i]].isEmpty()) {
            ++i;
            continue;
        }
        bool found = false;
        const bool mayStart = phraseStarts().contains(norms[cell[i]].section(' ', 0, 0));
        for (qsizetype len = std::min<qsizetype>(6, cell.size() - i); mayStart && len >= 1; --len) {
            QStringList parts;
            for (qsizetype j = i; j < i + len; ++j)
                if (!norms[cell[j]].isEmpty())
                    parts << norms[cell[j]];
            const QString candidate = parts.join(' ');
            const auto role = headerPhrases().constFind(candidate);
            if (role != headerPhrases().constEnd()) {
                labels.append(
                    {*role, candidate, words[cell[i]].minX, words[cell[i + len - 1]].maxX});
                matched += int(len);
                i += len;
                found = true;
                break;
            }
        }
        if (!found) {
            const Word &w = words[cell[i]];
            labels.append({Role::other, norms[cell[i]], w.minX, w.maxX});
            ++i;
        }
    }
}

QList<Label> mergeUnnamed(const QList<Label> &labels) {
    QList<Label> merged;
    for (const Label &label : labels) {
        if (label.role == Role::other && !merged.isEmpty() && merged.last().role == Role::other &&
            label.minX - merged.last().maxX < 6) {
            merged.last().text += ' ' + label.text;
            merged.last().maxX = label.maxX;
            continue;
        }
        merged.append(label);
    }
    return merged;
}

// The column groups of a check grid: each group ends with its amount label and
// its range starts 8 pt left of its first label, so that a cell holds the
// group's own check number and date.
QList<ColumnRange> gridRanges(const QList<Label> &labels) {
    QList<double> starts;
    bool groupStart = true;
    for (const Label &label : labels) {
        if (groupStart)
            starts << label.minX - 8;
        groupStart = label.role == Role::amount;
    }
    // Labels after the last amount start no group of their own; they widen the
    // last one.
    if (labels.last().role != Role::amount)
        starts.removeLast();
    QList<ColumnRange> ranges;
    for (qsizetype k = 0; k < starts.size(); ++k)
        ranges.append({starts[k],
                       k + 1 < starts.size() ? starts[k + 1] : std::numeric_limits<double>::max()});
    return ranges;
}

// The left edge of the label after the one starting at `minX`; the largest
// double for the last label.
double nextLabelX(const QList<Label> &labels, double minX) {
    double next = std::numeric_limits<double>::max();
    for (const Label &l : labels)
        if (l.minX > minX + 1)
            next = std::min(next, l.minX);
    return next;
}

// A wide money column titled at its left with figures set flush right: a word
// far from the label still belongs to it when it lies wholly between the
// label's left edge and the next label and starts near the label's end.
std::optional<ColumnChoice> wideColumn(const QList<Label> &labels, double x0, double x1) {
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const Label &l = labels[i];
        if (isMoneyRole(l.role) && x0 >= l.minX && x1 <= nextLabelX(labels, l.minX) &&
            x0 - l.maxX <= maxColumnDistance)
            return ColumnChoice{i, false};
    }
    return std::nullopt;
}

// A section's header line of its title and "Amount" alone ("Payments" ...
// "Amount"): the title stands over the dates, the descriptions follow it.
std::optional<Table> titledAmountHeader(const QList<Word> &words, const QStringList &norms) {
    if (words.size() < 2 || norms.last() != u"amount")
        return std::nullopt;
    const QList<QList<qsizetype>> groups = cells(words);
    if (groups.size() != 2 || groups[1].size() != 1 || groups[0].size() > maxTitleWords)
        return std::nullopt;
    QStringList title;
    for (const qsizetype i : groups[0]) {
        if (norms[i].isEmpty() ||
            std::any_of(norms[i].begin(), norms[i].end(), [](QChar c) { return c.isDigit(); }))
            return std::nullopt;
        title << norms[i];
    }
    // A title may name money in or out ("Credits"), not another column.
    const auto namesColumn = [](const QHash<QString, Role> &names, const QString &name) {
        const auto found = names.constFind(name);
        return found != names.cend() && *found != Role::credit && *found != Role::debit;
    };
    const QString text = title.join(u' ');
    if (namesColumn(headerPhrases(), text) || mentionsDateWords(text) ||
        std::any_of(title.begin(), title.end(),
                    [&](const QString &w) { return namesColumn(headerWords(), w); }))
        return std::nullopt;
    const Word &first = words[groups[0].first()];
    const Word &last = words[groups[0].last()];
    const Word &amount = words.last();
    return Table{Table::Kind::ledger,
                 Columns{{{Role::date, QString(), first.minX, last.maxX},
                          {Role::desc, text, last.maxX, last.maxX},
                          {Role::amount, norms.last(), amount.minX, amount.maxX}}},
                 {}};
}

} // namespace

bool isMoneyRole(Role role) {
    return role == Role::debit || role == Role::credit || role == Role::amount ||
           role == Role::balance;
}

const Label &firstDateLabel(const QList<Label> &labels) {
    return *std::find_if(labels.begin(), labels.end(),
                         [](const Label &l) { return l.role == Role::date; });
}

int count(Role role, const QList<Label> &labels) {
    return int(std::count_if(labels.begin(), labels.end(),
                             [role](const Label &l) { return l.role == role; }));
}

const Label &descLabel(const QList<Label> &labels) {
    return *std::find_if(labels.begin(), labels.end(),
                         [](const Label &l) { return l.role == Role::desc; });
}

void refineLabel(Label &label, int &matched) {
    if (label.role != Role::other)
        return;
    const QStringList parts = label.text.split(' ', Qt::SkipEmptyParts);
    std::optional<Role> role;
    for (const QString &part : parts) {
        const auto found = headerWords().constFind(part);
        if (found == headerWords().constEnd())
            continue;
        if (role && *role != *found)
            return; // header words of two roles: no telling which column it is
        role = *found;
    }
    if (!role)
        return;
    label.role = *role;
    matched += int(parts.size());
}

std::optional<Table> tableHeader(const QList<Word> &words, const QStringList &norms,
                                 QStringView normalizedText) {
    if (auto titled = titledAmountHeader(words, norms))
        return titled;
    // Every table below has a date column: without a word of a date label the
    // line is no header, and the labels need not be made.
    if (!mentionsDateWords(normalizedText))
        return std::nullopt;
    const int total = int(
        std::count_if(norms.begin(), norms.end(), [](const QString &n) { return !n.isEmpty(); }));

    QList<Label> labels;
    int matched = 0;
    for (const auto &cell : cells(words))
        phraseLabels(words, norms, cell, labels, matched);
    labels = mergeUnnamed(labels);
    if (labels.size() > maxHeaderLabels)
        return std::nullopt;
    for (Label &label : labels)
        refineLabel(label, matched);
    if (matched * 5 < total * 3) // less than 60 % header words
        return std::nullopt;

    const int d = count(Role::date, labels);
    const int s = count(Role::desc, labels);
    const int a = count(Role::amount, labels);
    const int money = count(Role::debit, labels) + count(Role::credit, labels) + a;
    if ((d == 1 || d == 2) && s >= 1 && money >= 1)
        return Table{Table::Kind::ledger, Columns{labels}, {}};
    // A check list one check to a line, the number first, is a grid of one group.
    const bool numberFirst = labels.first().role == Role::ref && a == 1 && d == 1;
    const bool gridShape = s == 0 && ((a >= 2 && d >= 2) || numberFirst);
    if (gridShape && count(Role::ref, labels) > 0)
        return Table{Table::Kind::grid, {}, gridRanges(labels)};
    if (!gridShape && (d == 0 || s >= 1))
        return std::nullopt;
    if (money + count(Role::balance, labels) >= 1)
        return Table{Table::Kind::skip, {}, {}};
    return std::nullopt;
}

std::optional<ColumnChoice> amountColumn(const QList<Label> &labels, double x0, double x1) {
    struct Candidate {
        qsizetype label;
        double distance;
    };
    // On the stack: asked for every amount word of a ledger.
    QVarLengthArray<Candidate, 16> candidates;
    double leftmost = std::numeric_limits<double>::max();
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const Label &l = labels[i];
        if (!isMoneyRole(l.role))
            continue;
        leftmost = std::min(leftmost, l.minX);
        const double centres = std::abs((x0 + x1) / 2 - (l.minX + l.maxX) / 2);
        const double rights = std::abs(x1 - l.maxX);
        candidates.append({i, std::min(centres, rights)});
    }
    if (candidates.isEmpty() || x1 < leftmost - moneyColumnsReach)
        return std::nullopt;
    // Equal distances keep the labels' order, without the buffer a stable sort takes.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        return a.distance != b.distance ? a.distance < b.distance : a.label < b.label;
    });
    const double nearest = candidates[0].distance;
    if (nearest > maxColumnDistance)
        return wideColumn(labels, x0, x1);
    const bool ambiguous = candidates.size() >= 2 && nearest > clearColumnDistance &&
                           candidates[1].distance - nearest < ambiguousMargin;
    return ColumnChoice{candidates[0].label, ambiguous};
}

ColumnRange columnSpan(const QList<Label> &labels, double minX) {
    const double next = nextLabelX(labels, minX);
    return {minX - 4, next == std::numeric_limits<double>::max() ? next : next - 4};
}

} // namespace tamberlode::StatementParser
