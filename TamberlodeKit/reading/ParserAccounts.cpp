// The facts that frame a statement's rows: account numbers and kinds, summary
// balance lines, money-in and money-out sections, card wording and the period.

#include "TamberlodeKit/reading/ParserRun.h"
#include "TamberlodeKit/reading/TextPatterns.h"
#include "TamberlodeKit/text/Unicode.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace tamberlode::StatementParser {

namespace {

// With Unicode properties `\d` also matches digits outside ASCII, so accountNumber() filters its
// match down to 0 to 9 afterwards.
constexpr auto patternOptions =
    QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption;

QList<QStringList> splitPhrases(const QStringList &phrases) {
    QList<QStringList> split;
    split.reserve(phrases.size());
    for (const QString &phrase : phrases)
        split.append(phrase.split(u' '));
    return split;
}

// The opening phrases a summary line may carry, each as its words.
const QList<QStringList> &summaryOpeningPhrases() {
    static const QList<QStringList> phrases = splitPhrases(openingPhrases());
    return phrases;
}

// The closing phrases a summary line may carry, each as its words: a balance
// carried forward is the opening of the next page, not the statement's closing.
const QList<QStringList> &summaryClosingPhrases() {
    static const QList<QStringList> phrases = [] {
        QStringList kept;
        for (const QString &phrase : closingPhrases())
            if (!phrase.contains(QStringLiteral("forward")))
                kept << phrase;
        return splitPhrases(kept);
    }();
    return phrases;
}

// Tests plain prefixes, so a text that goes on after the phrase still counts.
bool startsWithBalancePhrase(const QString &text) {
    const auto startsWithAny = [&](const QStringList &phrases) {
        return std::any_of(phrases.begin(), phrases.end(),
                           [&](const QString &p) { return text.startsWith(p); });
    };
    return startsWithAny(openingPhrases()) || startsWithAny(closingPhrases());
}

// The amount after a phrase that matched ending before word `from`; no result
// when another balance phrase comes first.
std::optional<qint64> amountAfter(const QList<Word> &words, const QStringList &norms,
                                  qsizetype from) {
    // In "beginning balance ending balance 500.00" the search for the opening starts at "ending",
    // which is no amount but begins a closing phrase. It stops there, so the closing's 500.00 is
    // not taken for the opening.
    for (qsizetype i = from; i < words.size(); ++i) {
        if (const auto amount = Amount::parse(words[i].text))
            return amount->signedCents();
        // Words that normalize to nothing are left out, so one standing inside a phrase does not
        // hide it from the prefix test.
        QStringList rest;
        for (qsizetype j = i; j < norms.size(); ++j)
            if (!norms[j].isEmpty())
                rest << norms[j];
        if (startsWithBalancePhrase(rest.join(' ')))
            return std::nullopt;
    }
    return std::nullopt;
}

// Compares without skipping any word, empty ones included. The length check comes first so that
// `start + k` stays within `norms`.
bool phraseAt(const QStringList &parts, const QStringList &norms, qsizetype start) {
    if (start + parts.size() > norms.size())
        return false;
    for (qsizetype k = 0; k < parts.size(); ++k)
        if (norms[start + k] != parts[k])
            return false;
    return true;
}

// The amount after the first of the phrases, each given as its words.
std::optional<qint64> balancePhrase(const QList<QStringList> &phrases, const QList<Word> &words,
                                    const QStringList &normalizedWords) {
    // The leftmost phrase with an amount wins, and at the same word the order of the list decides.
    // A phrase without an amount does not end the search. `words` and `normalizedWords` must run
    // in parallel, since a position found in one is used in the other.
    for (qsizetype start = 0; start < words.size(); ++start) {
        for (const QStringList &parts : phrases) {
            if (!phraseAt(parts, normalizedWords, start))
                continue;
            if (const auto cents = amountAfter(words, normalizedWords, start + parts.size()))
                return cents;
        }
    }
    return std::nullopt;
}

// A missing part and an impossible date give the same empty result, so period() can pass on
// whatever its callers could read.
std::optional<Day> validDay(std::optional<int> y, std::optional<int> m, std::optional<int> d) {
    if (!y || !m || !d || !Day::isValid(*y, *m, *d))
        return std::nullopt;
    return Day{*y, *m, *d};
}

std::optional<int> number(const std::optional<QString> &text) {
    if (!text)
        return std::nullopt;
    const auto value = Unicode::asciiInteger(*text);
    // The bound is tested before the cast to int, so a long run of digits gives no result rather
    // than a wrapped value.
    if (!value || *value > 9999)
        return std::nullopt;
    return int(*value);
}

std::optional<int> month(const std::optional<QString> &text) {
    return text ? monthNumber(*text) : std::nullopt;
}

// A period from two dates; a start without a year takes the end's, less one
// when the period runs across the new year.
std::optional<Period> period(std::optional<int> startYear, std::optional<int> startMonth,
                             std::optional<int> startDay, std::optional<int> endYear,
                             std::optional<int> endMonth, std::optional<int> endDay) {
    if (!startYear && endYear && startMonth && startDay && endMonth && endDay) {
        // Month and day are compared as a pair: for 12/20 to 01/19/2026, (12, 20) is greater than
        // (1, 19), so the start falls in 2025.
        const bool acrossNewYear =
            std::pair(*startMonth, *startDay) > std::pair(*endMonth, *endDay);
        startYear = *endYear - (acrossNewYear ? 1 : 0);
    }
    const auto start = validDay(startYear, startMonth, startDay);
    const auto end = validDay(endYear, endMonth, endDay);
    // Equal dates pass, and so does a difference of exactly 120; a reversed pair or a longer span
    // gives no period.
    if (!start || !end || *end < *start || end->number() - start->number() > 120)
        return std::nullopt;
    return Period{*start, *end};
}

} // namespace

// Entries must be spelled as normalized words are, with single spaces: splitPhrases() cuts at each
// space and phraseAt() compares the pieces exactly.
const QStringList &openingPhrases() {
    static const QStringList phrases{
        "balance brought forward", "brought forward", "balance forward",  "previous balance",
        "beginning balance",       "opening balance", "starting balance", "balance last statement"};
    return phrases;
}

// The two entries with "forward" give no summary closing, as summaryClosingPhrases() leaves them
// out, but they still stop the search in amountAfter().
const QStringList &closingPhrases() {
    static const QStringList phrases{"ending balance",  "closing balance",
                                     "new balance",     "balance carried forward",
                                     "carried forward", "balance this statement"};
    return phrases;
}

const QStringList &cardPhrases() {
    static const QStringList phrases{"credit limit", "credit access line", "payment due date"};
    return phrases;
}

// Each balance comes from the first line that yields it and is not overwritten afterwards, so
// lines must be passed in reading order. The two are looked for separately, and one line may
// supply both.
void readBalanceLine(const QList<Word> &words, const QStringList &norms, Run &run) {
    Acct &account = run.account();
    if (account.summaryOpening && account.summaryClosing)
        return;
    if (!account.summaryOpening)
        account.summaryOpening = balancePhrase(summaryOpeningPhrases(), words, norms);
    if (!account.summaryClosing)
        account.summaryClosing = balancePhrase(summaryClosingPhrases(), words, norms);
}

std::optional<QString> accountNumber(const QString &lineText) {
    static const QRegularExpression pattern(
        // The number ends where a date or another number would begin after a
        // space: "Account number 55501234 01/02/2026" names account 1234.
        QStringLiteral(
            "account\\s*(?:number|no\\.?|#|num)\\s*:?\\s*([x\\*\\d][x\\*\\d\\- ]*\\d)(?![\\d/])"),
        patternOptions);
    // In the example above the greedy match first takes "55501234 01". The slash after it, and
    // then the 1 after "55501234 0", force it back to "55501234".
    const auto groups = firstMatchGroups(pattern, lineText);
    const std::optional<QString> number = groups ? groups->value(0) : std::nullopt;
    if (!number)
        return std::nullopt;
    // Removes mask characters, spaces and hyphens, so that "xxxx-xxxx-1234" leaves 1234.
    QString digits;
    for (const QChar c : *number)
        if (c >= u'0' && c <= u'9')
            digits += c;
    // One or two digits are too few to name an account. Three pass and are returned whole, since
    // right(4) gives all of a shorter string.
    if (digits.size() <= 2)
        return std::nullopt;
    return digits.right(4);
}

std::optional<QString> headingAccountNumber(const QString &lineText,
                                            const QString &normalizedText) {
    static const QStringList kindWords{"account", "checking", "savings", "money market",
                                       "card",    "share",    "current"};
    // Three forms, each at the end of the line: two or more mask characters before at least three
    // digits, "ending in" before exactly four, or letters and a spaced dash before exactly four,
    // as in "Savings - 4321".
    static const QRegularExpression masked(
        QStringLiteral("(?:^|\\s)[x*\u2022#]{2,}(?:[\\s-]?[x*\u2022#]+)*[\\s-]?(\\d{3,})$|"
                       "\\bending\\s+in\\s*:?\\s*(\\d{4})$|"
                       "^[\\p{L}\\s]+\\s[-\u2012\u2013\u2014]\\s+(\\d{4})$"),
        patternOptions);
    // One of the kind words is required, so masked digits standing alone do not count as a
    // heading.
    if (!containsWholeWords(normalizedText, kindWords))
        return std::nullopt;
    const auto groups = firstMatchGroups(masked, lineText.trimmed());
    if (!groups)
        return std::nullopt;
    // Each form has its own capture and only the one that matched is set. A masked number may be
    // longer than four digits: "Checking ****567890" gives 7890.
    for (const std::optional<QString> &digits : *groups)
        if (digits)
            return digits->right(4);
    return std::nullopt;
}

std::optional<Day> findStatementDate(const QList<Word> &words, const QStringList &norms,
                                     bool dayFirst) {
    // The bound leaves at least one word after the label to hold the date.
    for (qsizetype i = 0; i + 2 < norms.size(); ++i) {
        if ((norms[i] != u"statement" && norms[i] != u"closing") || norms[i + 1] != u"date")
            continue;
        // Up to three words after the label are read, enough for a date such as "January 31,
        // 2026". Colons are trimmed, and a word that was only a colon is then removed, so that it
        // does not stand before the date.
        QStringList texts;
        for (qsizetype j = i + 2; j < std::min(words.size(), i + 5); ++j)
            texts << Unicode::trimmedOf(words[j].text, u":");
        texts.removeAll(QString());
        const auto parsed = PartialDate::parse(texts, dayFirst);
        // A date without a year is passed over, and the search goes on to a later label in the
        // line.
        if (parsed && parsed->date.year)
            return Day{*parsed->date.year, parsed->date.month, parsed->date.day};
    }
    return std::nullopt;
}

bool containsAnyPhrase(const QStringList &phrases, const QString &normalizedText) {
    // Compared only where a phrase's first letter stands: asked of most lines.
    const QStringView text(normalizedText);
    // A match may start inside a word, as no word boundary is asked for. Phrases must not be
    // empty, because front() reads their first character.
    for (qsizetype at = 0; at < text.size(); ++at)
        for (const QString &phrase : phrases)
            if (text[at] == phrase.front() && text.sliced(at).startsWith(phrase))
                return true;
    return false;
}

std::optional<AccountKind> accountKind(const QString &normalizedText) {
    static const std::array<std::pair<AccountKind, QStringList>, 3> kinds{{
        {AccountKind::checking,
         {"checking account", "checking summary", "checking transactions", "checking activity",
          "checking statement", "everyday checking", "current account"}},
        {AccountKind::moneyMarket, {"money market"}},
        {AccountKind::savings,
         {"savings account", "savings summary", "savings transactions", "savings activity",
          "savings statement", "statement savings"}},
    }};
    // The order of the table decides when a line fits several kinds: "money market savings
    // account" is a money market account, because that entry stands before savings.
    for (const auto &[kind, phrases] : kinds)
        if (containsWholeWords(normalizedText, phrases))
            return kind;
    return std::nullopt;
}

namespace {

// Singular and plural are both listed because groupHeadingSign() strips entries as whole words:
// "check" would not remove "checks".
const QStringList &debitSectionWords() {
    static const QStringList words{"withdrawal",  "withdrawals",  "debit",     "debits",
                                   "subtraction", "subtractions", "checks",    "check",
                                   "fee",         "fees",         "charge",    "charges",
                                   "charged",     "purchase",     "purchases", "atm"};
    return words;
}

// "Interest" counts only together with "paid" or "earned"; alone it is a filler, so "Interest
// Charged" takes its sign from "charged".
const QStringList &creditSectionWords() {
    static const QStringList words{"deposit",       "deposits",        "credit",  "credits",
                                   "addition",      "additions",       "refund",  "refunds",
                                   "interest paid", "interest earned", "payments"};
    return words;
}

// A group heading names its section and nothing else: "Fees", "Payments and
// Other Credits", "Interest Charged".
constexpr qsizetype maxGroupHeadingWords = 4;

// The words a heading may add to its section's words.
const QStringList &headingFillers() {
    static const QStringList words{"and", "other", "interest", "paid", "electronic"};
    return words;
}

} // namespace

std::optional<int> sectionSign(const QString &normalizedText) {
    const bool debit = containsWholeWords(normalizedText, debitSectionWords());
    const bool credit = containsWholeWords(normalizedText, creditSectionWords());
    // Equal means both or neither: "deposits and withdrawals" names both sides and so has no sign.
    if (debit == credit)
        return std::nullopt;
    return credit ? 1 : -1;
}

// "Payments and other credits" has four words and a credit sign; stripping "credits", "payments",
// "and" and "other" leaves nothing, so the result is 1. "ATM withdrawal main street" leaves "main
// street" and is no heading.
std::optional<int> groupHeadingSign(const QString &normalizedText, qsizetype wordCount) {
    if (wordCount > maxGroupHeadingWords)
        return std::nullopt;
    const auto sign = sectionSign(normalizedText);
    if (!sign)
        return std::nullopt;
    // Strip every section word and joining word; a heading leaves nothing.
    const auto spaced = [](const QString &text) { return ' ' + text + ' '; };
    // The added spaces let the first and last words match the padded form as well.
    QString rest = spaced(normalizedText);
    // Until none is left: two copies side by side share the space between them.
    const auto strip = [&](const QString &word) {
        const QString padded = spaced(word);
        // Each pass puts a single space in place of at least one padded word, so `rest` shrinks
        // and the loop ends.
        while (rest.contains(padded))
            rest.replace(padded, QStringLiteral(" "));
    };
    // Section words go before the fillers: taking out "interest" first would break up "interest
    // earned" and leave "earned" behind.
    for (const QStringList *list : {&debitSectionWords(), &creditSectionWords()})
        for (const QString &word : *list)
            strip(word);
    for (const QString &filler : headingFillers())
        strip(filler);
    if (!rest.trimmed().isEmpty())
        return std::nullopt;
    return sign;
}

// Adds to what is already counted, so a text may be given in several pieces.
void PeriodClues::add(QStringView text) {
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c == u'/')
            ++slashes;
        else if (c == u'-')
            ++hyphens;
    }
    // Two month names are all mayHoldPeriod() asks for, so no more are looked for after that.
    if (monthNames < 2)
        monthNames += monthNamePlaces(text, 2 - monthNames);
}

// Two slashed dates hold four slashes and two ISO dates four hyphens. False rules a period out;
// true only means that the patterns are worth running.
bool PeriodClues::mayHoldPeriod() const {
    return digit && (slashes >= 4 || hyphens >= 4 || monthNames >= 2);
}

std::optional<Period> findPeriod(const QString &lineText, bool dayFirst) {
    static const QString months =
        QStringLiteral("((?:jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec)[a-z]*)");
    // Between two dates: a hyphen, a dash or minus sign typesetting puts in
    // its place, or a word. ISO dates take no em dash.
    static const QString rangeDash =
        QStringLiteral("(?:[-\u2012\u2013\u2014\u2212\uFE63]|to|thru|through)");
    static const QString isoRangeDash =
        QStringLiteral("(?:[-\u2012\u2013\u2212\uFE63]|to|thru|through)");
    static const QRegularExpression numeric(
        QStringLiteral("(\\d{1,2})/(\\d{1,2})/(\\d{2,4})\\s*") + rangeDash +
            QStringLiteral("\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2,4})"),
        patternOptions);
    static const QRegularExpression iso(QStringLiteral("(\\d{4})-(\\d{2})-(\\d{2})\\s*") +
                                            isoRangeDash +
                                            QStringLiteral("\\s*(\\d{4})-(\\d{2})-(\\d{2})"),
                                        patternOptions);
    // Only the start's year is optional. In "Dec 20 - Jan 19, 2026" its group stays unset, and
    // period() fills in 2025.
    static const QRegularExpression monthFirst(
        months + QStringLiteral("\\.?\\s+(\\d{1,2}),?\\s*(\\d{4})?\\s*") + rangeDash +
            QStringLiteral("\\s*") + months + QStringLiteral("\\.?\\s+(\\d{1,2}),?\\s+(\\d{4})"),
        patternOptions);
    static const QRegularExpression dayMonth(
        QStringLiteral("(\\d{1,2})[\\s-]") + months + QStringLiteral("[\\s-]?(\\d{4})?\\s*") +
            rangeDash + QStringLiteral("\\s*(\\d{1,2})[\\s-]") + months +
            QStringLiteral("[\\s-](\\d{4})"),
        patternOptions);

    // Counting characters first spares most lines the four patterns, and the same counts then
    // choose which of them to run.
    PeriodClues clues;
    clues.add(lineText);
    if (!clues.mayHoldPeriod())
        return std::nullopt;
    if (const auto g = clues.slashes >= 4 ? firstMatchGroups(numeric, lineText) : std::nullopt) {
        const auto first = number(g->value(0)), second = number(g->value(1));
        const auto third = number(g->value(3)), fourth = number(g->value(4));
        // With `dayFirst`, 03/04/2026 to 02/05/2026 runs from 3 April to 2 May. Read month first,
        // it would end on February 5, before its start on March 4, and period() would refuse it.
        const auto p = dayFirst ? period(yearNumber(g->value(2)), second, first,
                                         yearNumber(g->value(5)), fourth, third)
                                : period(yearNumber(g->value(2)), first, second,
                                         yearNumber(g->value(5)), third, fourth);
        // A match that makes no valid period is not final; the other forms are still tried.
        if (p)
            return p;
    }
    if (const auto g = clues.hyphens >= 4 ? firstMatchGroups(iso, lineText) : std::nullopt) {
        if (const auto p = period(number(g->value(0)), number(g->value(1)), number(g->value(2)),
                                  number(g->value(3)), number(g->value(4)), number(g->value(5))))
            return p;
    }
    // Both patterns left need two month names.
    if (clues.monthNames < 2)
        return std::nullopt;
    if (const auto g = firstMatchGroups(monthFirst, lineText)) {
        // `months` brings a capture of its own, so the groups run month, day, year, twice over.
        // The pattern accepts any letters after the first three, so month() has to confirm both
        // names.
        const auto startMonth = month(g->value(0)), endMonth = month(g->value(3));
        if (startMonth && endMonth)
            if (const auto p = period(number(g->value(2)), startMonth, number(g->value(1)),
                                      number(g->value(5)), endMonth, number(g->value(4))))
                return p;
    }
    if (const auto g = firstMatchGroups(dayMonth, lineText)) {
        // Here the day comes first, which puts the months at 1 and 4 and the days at 0 and 3.
        const auto startMonth = month(g->value(1)), endMonth = month(g->value(4));
        if (startMonth && endMonth)
            if (const auto p = period(number(g->value(2)), startMonth, number(g->value(0)),
                                      number(g->value(5)), endMonth, number(g->value(3))))
                return p;
    }
    return std::nullopt;
}

} // namespace tamberlode::StatementParser
