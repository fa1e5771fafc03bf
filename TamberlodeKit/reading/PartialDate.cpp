/*
 * Reads a date from the start of a list of words, and later gives a month and day their year from
 * a statement period. Parsing tries the one-word numeric and hyphenated forms first, then a day
 * before a month name, then a month name before a day. Each form ends in the same validity check,
 * and the result carries the number of words it took so the caller can step past them. Resolving
 * goes by month and day alone, so a year that was parsed has no say in it.
 */
#include "TamberlodeKit/reading/PartialDate.h"

#include "TamberlodeKit/reading/SlashDate.h"
#include "TamberlodeKit/reading/TextPatterns.h"
#include "TamberlodeKit/text/Unicode.h"

#include <limits>

namespace tamberlode {

namespace {

// Stands in for a missing year when checking a day, so 29 February is taken.
constexpr int anyLeapYear = 2000;
// The years a file can hold in its four-digit year fields.
constexpr qint64 firstYear = 1;
constexpr qint64 lastYear = 9999;

std::optional<int> smallNumber(std::optional<QStringView> text) {
    const std::optional<qint64> value = text ? Unicode::asciiInteger(*text) : std::nullopt;
    if (!value || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*value);
}

// An absent year is let through, a missing month or day is not. 29 February passes without a year
// but fails with 2023, and 31 April fails either way.
std::optional<PartialDate::Parsed> dated(std::optional<int> year, std::optional<int> month,
                                         std::optional<int> day, int wordsUsed) {
    if (!month || !day || !Day::isValid(year.value_or(anyLeapYear), *month, *day))
        return std::nullopt;
    return PartialDate::Parsed{PartialDate{year, *month, *day}, wordsUsed};
}

bool isDateMark(QChar c) {
    return c == u'*' || c == u'^';
}

bool isMarkWord(const QString &word) {
    return word.size() == 1 && isDateMark(word.front());
}

const QRegularExpression &dashedDatePattern() {
    static const QRegularExpression pattern =
        regex(QStringLiteral(R"(^(\d{1,2})-(\d{1,2})(?:-(\d{2}|\d{4}))?$)"));
    return pattern;
}

bool hasYearShape(const QString &word, bool twoDigitsAllowed) {
    return Unicode::isAsciiDigits(word) &&
           (word.size() == 4 || (twoDigitsAllowed && word.size() == 2));
}

} // namespace

std::optional<PartialDate::Parsed> PartialDate::parse(const QStringList &words, bool dayFirst) {
    const qsizetype n = words.size();
    if (n == 0)
        return std::nullopt;
    // A mark after a date points to a footnote ("* posting date").
    QString w0 = words[0];
    // The size test keeps a lone mark from becoming an empty word. Just one mark is taken off.
    if (w0.size() > 1 && isDateMark(w0.back()))
        w0.chop(1);

    // Most words have neither separator, and no pattern of one word matches them.
    if (w0.contains(u'/')) {
        // Once the slash shape matches, its outcome is final: 13/02 read month first gives month
        // 13 and an empty result, with no second try in the other order. The row readers count on
        // this to tell an unreadable date from a word that is no date.
        if (const std::optional<SlashDate> slash = SlashDate::scan(w0)) {
            std::optional<int> month = smallNumber(slash->first);
            std::optional<int> day = smallNumber(slash->second);
            if (dayFirst)
                std::swap(month, day);
            const auto year = slash->year.isEmpty() ? std::nullopt : yearNumber(slash->year);
            // A mark standing as its own word is counted as used, so it does not stay behind as
            // description text.
            return dated(year, month, day, n >= 2 && isMarkWord(words[1]) ? 2 : 1);
        }
    }
    if (w0.contains(u'-')) {
        if (const auto groups = firstMatchGroups(isoDatePattern(), w0))
            return dated(smallNumber(groups->at(0)), smallNumber(groups->at(1)),
                         smallNumber(groups->at(2)), 1);
        // An unknown month name is not a refusal here; the word still goes on to the next pattern.
        if (const auto groups = firstMatchGroups(dayMonthNameDatePattern(), w0)) {
            if (const std::optional<int> month = monthNumber(*groups->at(1)))
                return dated(yearNumber(groups->at(2)), month, smallNumber(groups->at(0)), 1);
        }
        // 02-01 and 02-01-26, as 02/01 is read
        if (const auto groups = firstMatchGroups(dashedDatePattern(), w0)) {
            std::optional<int> month = smallNumber(groups->at(0));
            std::optional<int> day = smallNumber(groups->at(1));
            if (dayFirst)
                std::swap(month, day);
            return dated(yearNumber(groups->at(2)), month, day, 1);
        }
    }

    // 5 Mar 2024, 5 Mar 24, 5 Mar
    if (w0.size() <= 2 && Unicode::isAsciiDigits(w0) && n >= 2) {
        if (const std::optional<int> month = monthNumber(words[1])) {
            // Two digits are taken as a year here, so "5 Mar 24" uses three words. In the
            // month-first form below, "Mar 5 24" uses two and leaves 24 to the caller.
            if (n >= 3 && hasYearShape(words[2], true))
                return dated(yearNumber(words[2]), month, smallNumber(w0), 3);
            return dated(std::nullopt, month, smallNumber(w0), 2);
        }
    }

    // Mar 5, 2024 and Mar 5
    if (n == 1)
        return std::nullopt;
    const std::optional<int> month = monthNumber(w0);
    if (!month)
        return std::nullopt;
    const QString dayText = Unicode::trimmedOf(words[1], u",");
    if (dayText.size() > 2)
        return std::nullopt;
    const std::optional<int> day = smallNumber(dayText);
    if (n >= 3 && hasYearShape(words[2], false))
        return dated(yearNumber(words[2]), month, day, 3);
    return dated(std::nullopt, month, day, 2);
}

std::optional<PartialDate::Resolved> PartialDate::resolve(const Day &periodStart,
                                                          const Day &periodEnd) const {
    if (day < 1 || month < 1 || month > 12)
        return std::nullopt;
    std::optional<Resolved> best;
    // The end's year goes first and a later candidate must be strictly nearer, so a tie keeps the
    // earlier one tried. For 15 Dec 2023 to 14 Jan 2024, 20 December lies 341 days outside in 2024
    // but inside in 2023, so 2023 wins with distance 0. 29 February is found only if one of the
    // three years is a leap year.
    for (const qint64 year :
         {qint64(periodEnd.y), qint64(periodEnd.y) - 1, qint64(periodEnd.y) + 1}) {
        // A year beyond four digits is no year at all: the day is not found.
        if (year < firstYear || year > lastYear || day > Day::daysInMonth(int(year), month))
            continue;
        const Day candidate{int(year), month, day};
        qint64 distance = 0;
        if (candidate < periodStart)
            distance = periodStart.number() - candidate.number();
        else if (candidate > periodEnd)
            distance = candidate.number() - periodEnd.number();
        if (!best || distance < best->distance)
            best = Resolved{candidate, distance};
    }
    return best;
}

} // namespace tamberlode
