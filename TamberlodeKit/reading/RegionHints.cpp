/*
 * Gathers clues about a statement's home region and turns them into a date order, a currency and a
 * list of reasons. scan() takes one line at a time and only adds to the counters or sets
 * ukWording, so one object stands for one statement and its answers count once the lines are in.
 * The answers are worked out from the fields anew at each call. scan() leaves a4Pages alone: the
 * caller counts it, and isA4() gives the test.
 */
#include "TamberlodeKit/reading/RegionHints.h"

#include "TamberlodeKit/reading/PageText.h"
#include "TamberlodeKit/reading/SlashDate.h"
#include "TamberlodeKit/reading/TextPatterns.h"
#include "TamberlodeKit/text/RawValue.h"
#include "TamberlodeKit/text/Unicode.h"

#include <algorithm>
#include <cmath>

namespace tamberlode {

namespace {

// The year is optional and not captured, so the groups are the first and second number: 25/03,
// 25/03/26 and 25/03/2026 all give 25 and 03.
const QRegularExpression &numericDatePattern() {
    static const QRegularExpression pattern =
        regex(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})(?:/(?:\d{2}|\d{4}))?$)"));
    return pattern;
}

// The first two numbers of a numeric date word. ASCII words are read by hand;
// the others are left to the pattern, which unlike SlashDate takes a year in
// another script's digits: only the day and month count here.
std::optional<std::pair<qint64, qint64>> dateNumbers(const QString &text) {
    if (const std::optional<SlashDate> date = SlashDate::scan(text))
        return std::pair{*Unicode::asciiInteger(date->first), *Unicode::asciiInteger(date->second)};
    // For a word of ASCII characters the refusal by SlashDate is final, which spares the pattern a
    // run.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return std::nullopt;
    const auto groups = firstMatchGroups(numericDatePattern(), text);
    if (!groups)
        return std::nullopt;
    // A number that cannot be converted becomes 0, which is neither a day nor a month below, so
    // the word counts for nothing.
    return std::pair{Unicode::asciiInteger(*groups->at(0)).value_or(0),
                     Unicode::asciiInteger(*groups->at(1)).value_or(0)};
}

// Takes 1.234,56 and (12,50) but not 1,234.56: dots may only part groups of three, and two digits
// must follow the comma.
const QRegularExpression &commaDecimalPattern() {
    static const QRegularExpression pattern =
        regex(QStringLiteral(R"(^[-(]?[$£€]?\d{1,3}(?:\.\d{3})*,\d{2}\)?-?$)"));
    return pattern;
}

// Starts at 13 on purpose: only a number too big for a month shows the order. 25/03 is day first,
// 03/25 month first, and 03/04 counts for neither.
bool isDayOfMonth(qint64 n) {
    return n >= 13 && n <= 31;
}
bool isMonth(qint64 n) {
    return n >= 1 && n <= 12;
}

} // namespace

void RegionHints::scan(const Line &line, QStringView normalizedText) {
    for (const Word &word : line.words) {
        const QString &text = word.text;
        // The characters the clues need, found in one pass over the word.
        bool slash = false, pound = false, euro = false, dollar = false;
        // -1 means no comma. The test below keeps its bound at 0 or more, since a four-letter word
        // would otherwise give 4 - 5 = -1 and go to the pattern.
        qsizetype lastComma = -1;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            // Letters and digits, the most of a word, are none of them.
            if (c > u'/' && c < 0x80)
                continue;
            switch (c) {
            case u'/':
                slash = true;
                break;
            case u'£':
                pound = true;
                break;
            case u'€':
                euro = true;
                break;
            case u'$':
                dollar = true;
                break;
            case u',':
                lastComma = i;
                break;
            }
        }
        // Both patterns need their separator; most words have neither.
        if (const auto numbers = slash ? dateNumbers(text) : std::nullopt) {
            const auto [first, second] = *numbers;
            if (isDayOfMonth(first) && isMonth(second))
                ++dayFirstDates;
            else if (isDayOfMonth(second) && isMonth(first))
                ++monthFirstDates;
        }
        // Counts words, not signs: a word adds at most one here, even with both signs in it.
        otherCurrency += pound || euro;
        dollarSigns += dollar;
        poundSigns += pound;
        euroSigns += euro;
        // The decimal comma has two digits after it, and at most ")-" after them.
        commaDecimals += lastComma >= std::max(qsizetype(0), text.size() - 5) &&
                         commaDecimalPattern().match(text).hasMatch();
    }
    // Once set it stays set, so the phrase search is skipped for the later lines.
    if (ukWording)
        return;
    // Whole words only: "paid in" is no part of "unpaid invoice".
    ukWording = containsWholeWords(normalizedText, ukWordingPhrases());
}

// A4 paper is left out, so reasons() can hold a4Paper while this is false. Other conditions must
// be kept in step with reasons().
bool RegionHints::looksNonUS() const {
    return (dayFirstDates > 0 && monthFirstDates == 0) || otherCurrency > 0 || commaDecimals > 1 ||
           ukWording;
}

QList<RegionHints::Reason> RegionHints::reasons() const {
    QList<Reason> found;
    if (dayFirstDates > 0 && monthFirstDates == 0)
        found.append(Reason::dayFirstDates);
    if (otherCurrency > 0)
        found.append(Reason::otherCurrency);
    // One comma-decimal word is too little to go on.
    if (commaDecimals > 1)
        found.append(Reason::commaDecimals);
    if (ukWording)
        found.append(Reason::ukWording);
    if (a4Pages > 0)
        found.append(Reason::a4Paper);
    return found;
}

// Dates of both kinds cancel each other, however uneven the counts: 9 day-first and 1 month-first
// give no suggestion.
std::optional<DateOrder> RegionHints::suggestedDateOrder() const {
    if (dayFirstDates > 0 && monthFirstDates == 0)
        return DateOrder::dayFirst;
    if (monthFirstDates > 0 && dayFirstDates == 0)
        return DateOrder::monthFirst;
    return std::nullopt;
}

// A sign must outnumber both others to win. A tie, or no sign at all, falls back to USD.
QString RegionHints::currencyCode() const {
    if (poundSigns > dollarSigns && poundSigns > euroSigns)
        return QStringLiteral("GBP");
    if (euroSigns > dollarSigns && euroSigns > poundSigns)
        return QStringLiteral("EUR");
    return QStringLiteral("USD");
}

const QStringList &RegionHints::ukWordingPhrases() {
    static const QStringList phrases = {QStringLiteral("sort code"),
                                        QStringLiteral("paid in"),
                                        QStringLiteral("paid out"),
                                        QStringLiteral("brought forward"),
                                        QStringLiteral("carried forward"),
                                        QStringLiteral("iban"),
                                        QStringLiteral("bsb")};
    return phrases;
}

// Sorting the sides first lets a landscape page pass too. The limit is strict: 598 x 842 passes,
// 599 x 842 does not.
bool RegionHints::isA4(double width, double height) {
    const double shorter = std::min(width, height);
    const double longer = std::max(width, height);
    return std::abs(shorter - 595) < 4 && std::abs(longer - 842) < 4;
}

QString rawValue(RegionHints::Reason reason) {
    switch (reason) {
    case RegionHints::Reason::dayFirstDates:
        return QStringLiteral("dayFirstDates");
    case RegionHints::Reason::otherCurrency:
        return QStringLiteral("otherCurrency");
    case RegionHints::Reason::commaDecimals:
        return QStringLiteral("commaDecimals");
    case RegionHints::Reason::ukWording:
        return QStringLiteral("ukWording");
    case RegionHints::Reason::a4Paper:
        return QStringLiteral("a4Paper");
    }
    Q_UNREACHABLE();
    return {};
}

// Looks only through allRegionReasons(), so a reason missing there cannot be read back.
std::optional<RegionHints::Reason> regionReasonFromRaw(const QString &raw) {
    return caseFromRaw(allRegionReasons(), raw);
}

// Kept by hand: a new enumerator has to be added here as well as to rawValue().
QList<RegionHints::Reason> allRegionReasons() {
    using Reason = RegionHints::Reason;
    return {Reason::dayFirstDates, Reason::otherCurrency, Reason::commaDecimals, Reason::ukWording,
            Reason::a4Paper};
}

} // namespace tamberlode
