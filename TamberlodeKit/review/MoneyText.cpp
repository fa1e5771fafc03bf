/*
 * Converts between whole cents and amounts as text. Writing splits the magnitude into units and
 * cents, groups the units by threes and puts the sign in front. Reading first strips grouping,
 * currency and sign marks down to bare digits, then reads the parts on either side of the point as
 * integers, so no floating point is involved. Text that does not fit gives no amount.
 */
#include "TamberlodeKit/review/MoneyText.h"

#include "TamberlodeKit/text/Unicode.h"

#include <QStringList>

namespace tamberlode::MoneyText {

namespace {

// Typed whole units are capped at 12 digits, so no amount nears qint64's limits.
constexpr qsizetype maxWholeDigits = 12;

} // namespace

QString text(qint64 cents) {
    // Unsigned, so that the most negative value has a magnitude too.
    const quint64 magnitude = cents < 0 ? 0 - quint64(cents) : quint64(cents);
    const QString whole = QString::number(magnitude / 100);
    QString grouped;
    // The first group takes the odd digits: 1234567 has a lead of 1 and gives "1,234,567". With
    // six digits the remainder is 0, and a lead of 3 avoids an opening comma.
    qsizetype lead = whole.size() % 3;
    if (lead == 0)
        lead = 3;
    grouped += whole.left(lead);
    for (qsizetype i = lead; i < whole.size(); i += 3)
        grouped += QLatin1Char(',') + whole.mid(i, 3);
    return (cents < 0 ? QStringLiteral("-") : QString()) + grouped +
           QString::asprintf(".%02d", int(magnitude % 100));
}

std::optional<qint64> cents(const QString &typed) {
    QString text = Unicode::trimmedWhitespace(typed);
    text.remove(QLatin1Char(','));
    text.remove(QLatin1Char('$'));
    // The typographic minus becomes "-" before the sign tests below, which look for that character
    // only.
    text.replace(QChar(0x2212), QLatin1Char('-'));

    bool negative = false;
    if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
        text = text.mid(1, text.size() - 2);
        negative = true;
    }
    if (text.endsWith(QLatin1Char('-'))) {
        text.chop(1);
        negative = true;
    }
    // A leading minus flips: "(-12.34)" and "-12.34-" are positive.
    if (text.startsWith(QLatin1Char('-'))) {
        text.remove(0, 1);
        negative = !negative;
    }
    if (text.startsWith(QLatin1Char('+')))
        text.remove(0, 1);
    if (text.isEmpty())
        return std::nullopt;

    const QStringList pieces = text.split(QLatin1Char('.'));
    if (pieces.size() > 2)
        return std::nullopt;

    const QString &wholeText = pieces[0];
    if (wholeText.size() > maxWholeDigits)
        return std::nullopt;
    qint64 whole = 0;
    // Units may be left out: ".5" has an empty first piece and gives 50 cents.
    if (!wholeText.isEmpty()) {
        const auto value = Unicode::asciiInteger(wholeText);
        if (!value)
            return std::nullopt;
        whole = *value;
    }

    qint64 fraction = 0;
    if (pieces.size() == 2) {
        const QString &fractionText = pieces[1];
        if (fractionText.size() > 2)
            return std::nullopt;
        if (!fractionText.isEmpty()) {
            const auto value = Unicode::asciiInteger(fractionText);
            if (!value)
                return std::nullopt;
            // One typed digit is tenths.
            fraction = fractionText.size() == 1 ? *value * 10 : *value;
        }
    }

    // "1,234.5" arrives as 1234 and 50 and gives 123450. Twelve digits of units keep this below
    // 10^14.
    const qint64 result = whole * 100 + fraction;
    return negative ? -result : result;
}

} // namespace tamberlode::MoneyText
