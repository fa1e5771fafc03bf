#include "TamberlodeKit/reading/Amount.h"

#include "TamberlodeKit/reading/TextPatterns.h"
#include "TamberlodeKit/text/CheckedMath.h"
#include "TamberlodeKit/text/Unicode.h"

namespace tamberlode {

namespace {
// More whole units than a statement prints is a misread, not an amount.
constexpr qsizetype maxWholeDigits = 12;
} // namespace

std::optional<Amount> Amount::parse(const QString &word) {
    // Every amount has its decimal point; most words of a statement have none.
    if (!word.contains(u'.'))
        return std::nullopt;
    const std::optional<MatchGroups> groups = firstMatchGroups(amountPattern(), word);
    if (!groups)
        return std::nullopt;
    const auto group = [&](int n) { return groups->value(n - 1); };
    const auto is = [&](int n, QStringView text) { return group(n) == text; };

    if (group(1).has_value() != group(7).has_value())
        return std::nullopt;

    const QString wholeText = group(5)->remove(u',');
    if (wholeText.size() > maxWholeDigits)
        return std::nullopt;
    const std::optional<qint64> whole = Unicode::asciiInteger(wholeText);
    const std::optional<qint64> fraction = Unicode::asciiInteger(*group(6));
    if (!whole || !fraction)
        return std::nullopt;
    const std::optional<qint64> wholeCents = checkedMul(*whole, 100);
    const std::optional<qint64> cents =
        wholeCents ? checkedAdd(*wholeCents, *fraction) : std::nullopt;
    if (!cents)
        return std::nullopt;

    Amount amount;
    amount.cents = *cents;
    amount.minus = group(1).has_value() || is(2, u"-") || is(4, u"-") || group(8).has_value();
    amount.plus = is(2, u"+") || is(4, u"+");
    if (const std::optional<QString> marker = group(9)) {
        amount.cr = marker->toUpper() == u"CR";
        amount.dr = !amount.cr;
    }
    return amount;
}

} // namespace tamberlode
