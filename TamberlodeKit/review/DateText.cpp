/*
 * Turns days into numeric date text and typed text back into dates, with DateOrder deciding which
 * of the two leading numbers is the month. Typed text goes through partialDate, which first tries
 * the ISO form and then the pieces that fields cuts out. day builds on partialDate, filling in a
 * missing year and checking the date again. Failure at any step gives an absent result, not a best
 * guess.
 */
#include "TamberlodeKit/review/DateText.h"

#include "TamberlodeKit/reading/TextPatterns.h"
#include "TamberlodeKit/text/Unicode.h"

namespace tamberlode::DateText {

namespace {

// The two numbers of a numeric date in the order they are printed.
std::pair<int, int> printedOrder(const Day &day, DateOrder order) {
    return order == DateOrder::monthFirst ? std::pair{day.m, day.d} : std::pair{day.d, day.m};
}

// A one- or two-character ASCII number, as typed for a day or a month.
std::optional<int> dayOrMonth(const QString &piece) {
    // Two characters at most, so the value fits an int; the range is left to Day::isValid.
    if (piece.size() > 2)
        return std::nullopt;
    const auto value = Unicode::asciiInteger(piece);
    return value ? std::optional<int>(int(*value)) : std::nullopt;
}

} // namespace

QString text(const Day &day, DateOrder order) {
    const auto [first, second] = printedOrder(day, order);
    return QString::asprintf("%02d/%02d/%04d", first, second, day.y);
}

QString shortText(const Day &day, DateOrder order) {
    const auto [first, second] = printedOrder(day, order);
    return QString::asprintf("%02d/%02d", first, second);
}

QStringList fields(const QString &text) {
    // The hyphen stands last in the brackets, so it is a literal and not a range. "3//5" gives "3"
    // and "5".
    static const QRegularExpression separators(QStringLiteral("[/.-]"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    return text.split(separators, Qt::SkipEmptyParts);
}

std::optional<PartialDate> partialDate(const QString &typed, DateOrder order) {
    const QString text = Unicode::trimmedWhitespace(typed);

    // An ISO date decides on its own: a wrong one is not tried as another form.
    if (const auto iso = firstMatchGroups(isoDatePattern(), text)) {
        const auto y = Unicode::asciiInteger(*iso->value(0));
        const auto m = Unicode::asciiInteger(*iso->value(1));
        const auto d = Unicode::asciiInteger(*iso->value(2));
        if (!y || !m || !d || !Day::isValid(int(*y), int(*m), int(*d)))
            return std::nullopt;
        return PartialDate{int(*y), int(*m), int(*d)};
    }

    // "2024-3-5" is not in the ISO form, which needs two-digit months and days, and it fails here
    // because "2024" is too long for dayOrMonth.
    const QStringList pieces = fields(text);
    if (pieces.size() != 2 && pieces.size() != 3)
        return std::nullopt;
    const auto first = dayOrMonth(pieces[0]);
    const auto second = dayOrMonth(pieces[1]);
    if (!first || !second)
        return std::nullopt;
    const int month = order == DateOrder::monthFirst ? *first : *second;
    const int dayOfMonth = order == DateOrder::monthFirst ? *second : *first;

    std::optional<int> year;
    if (pieces.size() == 3) {
        const QString &yearText = pieces[2];
        // yearNumber adds 2000 to two characters only, so "24" becomes 2024, while a three-digit
        // year would be taken as it stands.
        if (yearText.size() != 2 && yearText.size() != 4)
            return std::nullopt;
        year = yearNumber(yearText);
        if (!year)
            return std::nullopt;
    }
    // 2000 is a leap year, so 02/29 without a year is accepted.
    if (!Day::isValid(year.value_or(2000), month, dayOfMonth))
        return std::nullopt;
    return PartialDate{year, month, dayOfMonth};
}

std::optional<Day> day(const QString &typed, DateOrder order, int year) {
    const auto date = partialDate(typed, order);
    if (!date)
        return std::nullopt;
    const Day result{date->year.value_or(year), date->month, date->day};
    // Needed although partialDate has checked: a bare 02/29 passed there against 2000 but is no
    // day in 2023.
    if (!Day::isValid(result.y, result.m, result.d))
        return std::nullopt;
    return result;
}

} // namespace tamberlode::DateText
