#include "TamberlodeKit/reading/AmountWord.h"

#include "TamberlodeKit/reading/TextCursor.h"

#include <limits>

namespace tamberlode {

namespace {

// What a Unicode-aware \s takes: tab and the line breaks, the space
// separators, and U+180E, which the pattern engine still counts as one.
bool isPatternSpace(char16_t c) {
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x180E:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

// Digits grouped in threes by commas, "1,234,567", or not grouped at all. A
// group of another length refuses the word: no shorter reading is followed by
// the decimal point.
QStringView wholeUnits(TextCursor &cursor) {
    const qsizetype from = cursor.at();
    const qsizetype leading = cursor.takeDigits(std::numeric_limits<qsizetype>::max()).size();
    if (leading == 0)
        return {};
    if (leading <= 3) {
        while (cursor.take(u',')) {
            if (cursor.takeDigits(3).size() != 3)
                return {};
        }
    }
    return cursor.since(from);
}

// Typesetting programs print a minus sign, a figure or en dash, or a small
// hyphen-minus where a statement means "-".
constexpr std::u16string_view minusSigns = u"-\u2212\u2012\u2013\uFE63";
constexpr std::u16string_view signs = u"+-\u2212\u2012\u2013\uFE63";

} // namespace

bool AmountWord::isMinus(QStringView sign) {
    return sign.size() == 1 && minusSigns.find(sign.front().unicode()) != minusSigns.npos;
}

std::optional<AmountWord> AmountWord::scan(QStringView word) {
    TextCursor cursor(word);
    AmountWord parts;
    parts.open = cursor.takeOneOf(u"(");
    parts.sign = cursor.takeOneOf(signs);
    parts.currency = cursor.takeOneOf(u"$£€");
    cursor.skipIf(isPatternSpace);
    parts.innerSign = cursor.takeOneOf(signs);
    parts.whole = wholeUnits(cursor);
    if (parts.whole.isEmpty() || !cursor.take(u'.'))
        return std::nullopt;
    parts.cents = cursor.takeDigits(2);
    if (parts.cents.size() != 2)
        return std::nullopt;
    parts.close = cursor.takeOneOf(u")");
    parts.trailingMinus = cursor.takeOneOf(minusSigns);
    parts.marker = cursor.takeFirstOf({u"CR", u"DR", u"Cr", u"Dr", u"cr", u"dr"});
    if (!cursor.atPatternEnd())
        return std::nullopt;
    return parts;
}

} // namespace tamberlode
