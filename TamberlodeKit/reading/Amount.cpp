#include "TamberlodeKit/reading/Amount.h"

#include "TamberlodeKit/reading/AmountWord.h"
#include "TamberlodeKit/text/Unicode.h"

#include <algorithm>

namespace tamberlode {

namespace {
// More whole units than a statement prints is a misread, not an amount. Twelve
// digits and the cents stay far inside qint64.
constexpr qsizetype maxWholeDigits = 12;
} // namespace

std::optional<Amount> Amount::parse(const QString &word) {
    // Every amount has its decimal point; most words of a statement have none.
    // Asked of nearly every word: a plain search beats the library's call.
    if (std::find(word.cbegin(), word.cend(), u'.') == word.cend())
        return std::nullopt;
    const std::optional<AmountWord> parts = AmountWord::scan(word);
    if (!parts || parts->open.isEmpty() != parts->close.isEmpty())
        return std::nullopt;

    qint64 whole = 0;
    qsizetype digits = 0;
    for (const QChar c : parts->whole) {
        if (c == u',')
            continue;
        if (++digits > maxWholeDigits)
            return std::nullopt;
        whole = whole * 10 + (c.unicode() - u'0');
    }
    const qint64 fraction = *Unicode::asciiInteger(parts->cents);

    Amount amount;
    amount.cents = whole * 100 + fraction;
    amount.minus = !parts->open.isEmpty() || AmountWord::isMinus(parts->sign) ||
                   AmountWord::isMinus(parts->innerSign) || !parts->trailingMinus.isEmpty();
    amount.plus = parts->sign == u"+" || parts->innerSign == u"+";
    if (!parts->marker.isEmpty()) {
        amount.cr = parts->marker.front().toUpper() == u'C';
        amount.dr = !amount.cr;
    }
    return amount;
}

} // namespace tamberlode
