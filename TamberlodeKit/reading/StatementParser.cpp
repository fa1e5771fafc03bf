#include "TamberlodeKit/reading/StatementParser.h"

#include "Platform/PdfBytes.h"
#include "Platform/PdfDocument.h"
#include "TamberlodeKit/reading/PageRanges.h"
#include "TamberlodeKit/reading/ParserRun.h"
#include "TamberlodeKit/reading/TextLayer.h"
#include "TamberlodeKit/reading/TextPatterns.h"
#include "TamberlodeKit/text/Unicode.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringMatcher>

#include <algorithm>
#include <cmath>

namespace tamberlode::StatementParser {

namespace {

Q_LOGGING_CATEGORY(readingLog, "tamberlode.reading")

// A heading is short: a few words naming an account, a section or the end of
// a table.
constexpr qsizetype maxHeadingWords = 8;
constexpr qsizetype maxAccountKindWords = 6;
// A heading starts at least this far (points) left of the description
// column; one point less than the description slack, so a line starting in
// between may be a heading and still keeps the account number it names.
constexpr double headingIndent = 5;
// A currency sign or minus set apart before its amount, within about a
// character's height.
constexpr double prefixMarkerGapShare = 1.0;

// The page numbers of the page indexes counted, as ranges: "1, 3–5".
QString joinedPageNumbers(const std::map<int, int> &countsByPageIndex) {
    QList<int> numbers;
    numbers.reserve(qsizetype(countsByPageIndex.size()));
    for (const auto &entry : countsByPageIndex)
        numbers << entry.first + 1;
    return pageRanges(numbers);
}

int total(const std::map<int, int> &counts) {
    int n = 0;
    for (const auto &entry : counts)
        n += entry.second;
    return n;
}

QString datedLines(int n) {
    return QString::number(n) + QStringLiteral(" dated line") + (n == 1 ? "" : "s");
}

// "Page 3", "Pages 2, 3" or "Pages 6–200".
QString pagesText(const QList<int> &pageNumbers) {
    return QStringLiteral("Page") + (pageNumbers.size() > 1 ? "s " : " ") + pageRanges(pageNumbers);
}

void addPageNotes(Run &run) {
    if (!run.scanned.isEmpty())
        run.flags << pagesText(run.scanned) + (run.scanned.size() > 1 ? " have" : " has") +
                         " no text layer (scanned image); rows there were not read";
    if (!run.timedOut.isEmpty())
        run.flags << pagesText(run.timedOut) +
                         " could not be read in time; rows there were not read";
    if (!run.unread.empty())
        run.flags << datedLines(total(run.unread)) +
                         " with amounts outside any transaction table (page " +
                         joinedPageNumbers(run.unread) + "); check they aren't transactions";
    if (!run.unreadInTable.empty())
        run.flags << datedLines(total(run.unreadInTable)) +
                         " with amounts in a transaction table weren't read as rows (page " +
                         joinedPageNumbers(run.unreadInTable) + "); check them";
}

const QStringList &suffixMarkers() {
    static const QStringList markers{"CR", "DR", "Cr", "Dr", "-"};
    return markers;
}

const QStringList &prefixMarkers() {
    static const QStringList markers{QStringLiteral("$"), QStringLiteral("£"), QStringLiteral("€"),
                                     QStringLiteral("-$")};
    return markers;
}

bool isNumber(const QString &token) {
    if (token.isEmpty())
        return false;
    const auto scalars = Unicode::scalars(token);
    return std::all_of(scalars.begin(), scalars.end(), Unicode::isDigit);
}

bool hasAmountWord(const QList<Word> &words) {
    return std::any_of(words.begin(), words.end(),
                       [](const Word &w) { return Amount::parse(w.text).has_value(); });
}

bool hasDateWord(const QList<Word> &words, bool dayFirst) {
    QStringList one(1); // one list for every word, not a new one each
    return std::any_of(words.begin(), words.end(), [&](const Word &w) {
        one[0] = w.text;
        return PartialDate::parse(one, dayFirst).has_value();
    });
}

// Asked of every line until a period is found: most lines cannot hold one,
// and their words are not joined to be matched.
bool mayHoldPeriod(const QList<Word> &words) {
    PeriodClues clues;
    for (const Word &w : words)
        clues.add(w.text);
    return clues.mayHoldPeriod();
}

// The summary a card prints: its previous and new balance, with the terms of
// its payment or its credit.
bool hasCardSummary(const QSet<QString> &seen) {
    static const QStringList terms{"payment due date", "credit limit", "available credit"};
    return seen.contains(QStringLiteral("previous balance")) &&
           seen.contains(QStringLiteral("new balance")) &&
           std::any_of(terms.begin(), terms.end(),
                       [&](const QString &term) { return seen.contains(term); });
}

void readCardEvidence(const QString &norm, Acct &account) {
    static const QStringList summaryPhrases{"previous balance", "new balance", "available credit"};
    if (containsAnyPhrase(minimumPaymentPhrases(), norm))
        account.cardEvidence = true;
    qsizetype terms = 0;
    for (const QString &phrase : cardPhrases()) {
        if (norm.contains(phrase))
            account.cardSignals.insert(phrase);
        terms += account.cardSignals.contains(phrase) ? 1 : 0;
    }
    for (const QString &phrase : summaryPhrases)
        if (norm.contains(phrase))
            account.cardSignals.insert(phrase);
    if (terms >= 2 || hasCardSummary(account.cardSignals))
        account.cardEvidence = true;
}

void switchAccount(const QString &key, const QString &norm, Run &run) {
    // By key, so a statement of many accounts costs no search per line.
    const auto found = run.acctIndex.constFind(key);
    if (found == run.acctIndex.cend()) {
        run.accts.append(Acct{});
        run.accts.last().key = key;
        run.cur = run.accts.size() - 1;
        run.acctIndex.insert(key, run.cur);
    } else {
        run.cur = *found;
    }
    run.table.reset();
    run.section.reset();
    run.open.reset();
    const auto kind = accountKind(norm);
    const auto given = kind ? kind : run.pendingKind;
    if (given && !run.account().kind)
        run.account().kind = given;
    run.pendingKind.reset();
}

// The left edge of the description column while the line pass is in a ledger.
std::optional<double> descColumn(const Run &run) {
    if (!run.table || run.table->kind != Table::Kind::ledger)
        return std::nullopt;
    return descLabel(run.table->columns.labels).minX;
}

// A short line without amount or date, left of a ledger's description column:
// it may name an account kind, end the table or open a money-in or money-out
// section. True when the line is done with.
bool readHeading(const QList<Word> &words, const QString &norm, Run &run) {
    const auto descX = descColumn(run);
    if (words.size() > maxHeadingWords || (descX && words.first().minX >= *descX - headingIndent))
        return false;
    if (words.size() <= maxAccountKindWords) {
        if (const auto kind = accountKind(norm))
            run.pendingKind = kind;
    }
    if (containsAnyPhrase(stopPhrases(), norm)) {
        run.table.reset();
        run.section.reset();
        run.open.reset();
        return true;
    }
    if (const auto sign = sectionSign(norm)) {
        run.section = sign;
        run.open.reset();
        return true;
    }
    return false;
}

// The table's header printed again at the top of a new page: the row left
// open on the page before may go on under it.
bool repeatsOnNewPage(const Table &header, int pageIndex, const Run &run) {
    if (!run.open || !run.table || run.table->kind != Table::Kind::ledger ||
        header.kind != Table::Kind::ledger || run.txs[*run.open].page >= pageIndex)
        return false;
    const auto roles = [](const Columns &columns) {
        QList<Role> list;
        for (const Label &label : columns.labels)
            list << label.role;
        return list;
    };
    return roles(header.columns) == roles(run.table->columns);
}

// Counts a dated ledger line whose amount under a money column the ledger
// reader did not take.
void countUnreadInTable(const Line &line, const QList<Word> &words, bool dated, Run &run) {
    if (!dated && !matchesSlashDate(words.first().text))
        return;
    const auto &labels = run.table->columns.labels;
    for (const Word &w : words) {
        if (Amount::parse(w.text) && amountColumn(labels, w.minX, w.maxX)) {
            ++run.unreadInTable[line.page];
            return;
        }
    }
}

} // namespace

QStringList normalizedWords(const QList<Word> &words) {
    QStringList norms;
    normalizeWords(words, norms);
    return norms;
}

QString joinedNorms(const QStringList &norms) {
    QString text;
    joinNorms(norms, text);
    return text;
}

void normalizeWords(const QList<Word> &words, QStringList &norms) {
    norms.resize(words.size());
    for (qsizetype i = 0; i < words.size(); ++i)
        normalize(words[i].text, norms[i]);
}

void joinNorms(const QStringList &norms, QString &out) {
    joinTexts(norms, Joining::skipEmpty, out);
}

const QStringList &stopPhrases() {
    static const QStringList phrases{"daily balance",
                                     "daily ledger balance",
                                     "daily ending balance",
                                     "balance summary",
                                     "interest charge calculation",
                                     "year to date",
                                     "check images",
                                     "important information",
                                     "account reconciliation",
                                     "balance by date",
                                     "end of statement",
                                     "daily balances"};
    return phrases;
}

const QStringList &minimumPaymentPhrases() {
    static const QStringList phrases{"minimum payment", "minimum amount due", "minimum due"};
    return phrases;
}

Line joinSignMarkers(const Line &line) {
    // Every marker is one or two characters long.
    const bool hasMarker = std::any_of(line.words.begin(), line.words.end(), [](const Word &w) {
        return w.text.size() <= 2 &&
               (suffixMarkers().contains(w.text) || prefixMarkers().contains(w.text));
    });
    if (!hasMarker)
        return line;
    Line joined = line;
    joined.words.clear();
    for (const Word &w : line.words) {
        if (!joined.words.isEmpty()) {
            Word &p = joined.words.last();
            const double gap = w.minX - p.maxX;
            const double h = std::max(p.height(), w.height());
            const QString text = p.text + w.text;
            // A marker joins only when the joined word still reads as an
            // amount; "12.34CR" followed by "-" keeps its amount.
            const bool suffix = suffixMarkers().contains(w.text) && gap < suffixMarkerGapShare * h;
            const bool prefix = prefixMarkers().contains(p.text) && gap < prefixMarkerGapShare * h;
            if ((suffix || prefix) && Amount::parse(text)) {
                p.text = text;
                p.maxX = w.maxX;
                continue;
            }
        }
        joined.words.append(w);
    }
    return joined;
}

bool isPageNumberLine(const QString &normalizedText) {
    static const QRegularExpression pattern(QStringLiteral("^page \\d+(?: of \\d+)?$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return normalizedText.startsWith(QStringLiteral("page ")) &&
           pattern.match(normalizedText).hasMatch();
}

Line withoutPageNumbers(const Line &line) {
    // The normalised tokens of the line, each with the word it came from.
    QStringList tokens;
    QList<qsizetype> owner;
    for (qsizetype i = 0; i < line.words.size(); ++i) {
        const QStringList parts = normalized(line.words[i].text).split(' ', Qt::SkipEmptyParts);
        for (const QString &part : parts) {
            tokens << part;
            owner << i;
        }
    }
    QList<bool> drop(line.words.size(), false);
    bool found = false;
    for (qsizetype k = 0; k + 3 < tokens.size(); ++k) {
        if (tokens[k] == u"page" && isNumber(tokens[k + 1]) && tokens[k + 2] == u"of" &&
            isNumber(tokens[k + 3])) {
            for (qsizetype j = k; j < k + 4; ++j)
                drop[owner[j]] = true;
            found = true;
            k += 3;
        }
    }
    if (!found)
        return line;
    Line rest = line;
    rest.words.clear();
    for (qsizetype i = 0; i < line.words.size(); ++i)
        if (!drop[i])
            rest.words.append(line.words[i]);
    rest.fitToWords();
    return rest;
}

void readLine(const Line &input, Run &run) {
    if (input.words.isEmpty())
        return;
    LineBuffers &b = run.buffers;
    QStringList &norms = b.norms;
    const QString &norm = b.norm;
    const auto normalizeLine = [&](const Line &line) {
        normalizeWords(line.words, norms);
        joinNorms(norms, b.norm);
    };
    normalizeLine(input);
    run.hints.scan(input, norm);
    Line line = joinSignMarkers(input);
    if (line.words.size() != input.words.size())
        normalizeLine(line);
    if (isPageNumberLine(norm))
        return;
    // Searched for in every line: matchers prepared once find them quickest.
    static const QStringMatcher pageWord(u"page ");
    static const QStringMatcher accountWord(u"account");
    if (pageWord.indexIn(norm) >= 0) {
        Line rest = withoutPageNumbers(line);
        if (rest.words.size() != line.words.size()) {
            // A footer: the bank's name or a notice beside the page number.
            // Only a line that still holds an amount is read, without it.
            if (!hasAmountWord(rest.words))
                return;
            line = std::move(rest);
            normalizeLine(line);
        }
    }
    const QList<Word> &words = line.words;
    // The words as printed, joined once for the rules below that read them.
    bool printed = false;
    const auto text = [&]() -> const QString & {
        if (!printed)
            line.writeText(b.printed);
        printed = true;
        return b.printed;
    };

    if (!run.period && mayHoldPeriod(words)) {
        run.period = findPeriod(text(), run.dayFirst);
        if (!run.otherOrderPeriod)
            run.otherOrderPeriod = findPeriod(text(), !run.dayFirst);
    }
    static const QStringMatcher dateWord(u"date");
    if (!run.period && !run.statementDate && dateWord.indexIn(norm) >= 0)
        run.statementDate = findStatementDate(words, norms, run.dayFirst);

    const auto leading = leadingDate(words, 0, run.dayFirst);
    const bool dated = leading.has_value();
    const auto descX = descColumn(run);
    const bool inDescColumn = descX && words.first().minX >= *descX - descColumnSlack;

    // An account number follows the word "account", or stands masked at the
    // end of a heading that names the account's kind.
    if (!dated && !inDescColumn) {
        auto number = accountWord.indexIn(norm) >= 0 ? accountNumber(text()) : std::nullopt;
        if (!number && words.size() <= maxHeadingWords)
            number = headingAccountNumber(text(), norm);
        if (number && *number != run.account().key)
            switchAccount(*number, norm, run);
    }

    if (auto header = tableHeader(words, norms, norm)) {
        const bool carriesRow = repeatsOnNewPage(*header, line.page, run);
        run.table = std::move(header);
        if (!carriesRow)
            run.open.reset();
        run.lastBottom = line.bottom;
        run.lastPage = line.page;
        return;
    }

    if (run.table) {
        switch (run.table->kind) {
        case Table::Kind::ledger:
            if (!dated) {
                if (const auto sign = groupHeadingSign(norm, words.size())) {
                    run.section = sign;
                    run.open.reset();
                    return;
                }
            }
            if (readLedgerRow(line.page, {words, norms, leading}, run.table->columns.labels,
                              line.top, line.bottom, run))
                return;
            countUnreadInTable(line, words, dated, run);
            break;
        case Table::Kind::grid:
            if (readGridRow(line.page, words, run.table->ranges, line.bottom, run))
                return;
            break;
        case Table::Kind::skip:
            break;
        }
    }

    const bool hasAmount = hasAmountWord(words);
    if (!hasAmount && !dated && readHeading(words, norm, run))
        return;

    if (run.table && run.table->kind != Table::Kind::skip)
        return;
    readBalanceLine(words, norms, run);
    if (!run.table && dated && hasAmount)
        ++run.unread[line.page];
    if (hasAmount || hasDateWord(words, run.dayFirst))
        readCardEvidence(norm, run.account());
}

void readPage(const PageText &page, Run &run) {
    if (RegionHints::isA4(page.size.width(), page.size.height()))
        ++run.hints.a4Pages;
    if (page.timedOut) {
        run.timedOut << page.index + 1;
        return;
    }
    if (!page.hasText()) {
        run.scanned << page.index + 1;
        return;
    }
    for (const Line &line : page.lines)
        readLine(line, run);
}

void readPages(const QList<PageText> &pages, Run &run) {
    for (const PageText &page : pages)
        readPage(page, run);
    addPageNotes(run);
}

PageReader::PageReader(const ParseOptions &options) : m_run(std::make_unique<Run>()) {
    m_run->dayFirst = options.dateOrder == DateOrder::dayFirst;
}

PageReader::~PageReader() = default;

void PageReader::read(const PageText &page) {
    readPage(page, *m_run);
}

StatementResult PageReader::finish() {
    addPageNotes(*m_run);
    StatementResult result = StatementParser::finish(*m_run);
    // What the rows were read from goes now, before a caller builds more
    // from the result: a long statement's rows are not held three times.
    m_run.reset();
    return result;
}

StatementResult parse(const QList<PageText> &pages, const ParseOptions &options) {
    PageReader reader(options);
    for (const PageText &page : pages)
        reader.read(page);
    return reader.finish();
}

std::optional<StatementResult> parse(const QString &path, const ParseOptions &options,
                                     ReadFailure *failure) {
    const auto failed = [&](ReadFailure reason, const QString &detail = {}) {
        qCInfo(readingLog).noquote().nospace()
            << "no statement read from " << path << ": " << rawValue(reason)
            << (detail.isEmpty() ? QString() : " (" + detail + ')');
        if (failure)
            *failure = reason;
        return std::nullopt;
    };
    QString error;
    std::shared_ptr<const PdfBytes> bytes = PdfBytes::read(path, PdfDocument::maxFileSize, &error);
    if (!bytes)
        return failed(ReadFailure::unreadable, error);
    const auto document =
        PdfDocument::fromBytes(std::move(bytes), QDeadlineTimer(TextLayer::fileBudget));
    if (!document)
        return failed(ReadFailure::notPdf);
    if (document->isLocked())
        return failed(ReadFailure::locked);
    PageReader reader(options);
    TextLayer::readPages(*document, [&](PageText &&page) { reader.read(page); });
    return reader.finish();
}

} // namespace tamberlode::StatementParser
