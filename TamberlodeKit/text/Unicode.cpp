/*
 * Classifies, trims, parses and shortens Unicode text. The character tests take whole scalars and
 * rest mostly on QChar's general categories, while trimming and the blank test go through UTF-16
 * units. Counting and cutting share one walk over grapheme clusters: each caller's visitor records
 * how far it got, and the text is cut only at a cluster's end, so a letter keeps its combining
 * marks.
 */
#include "TamberlodeKit/text/Unicode.h"

#include "TamberlodeKit/text/CheckedMath.h"

#include <QChar>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>

namespace tamberlode::Unicode {

namespace {

bool isAsciiDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// QChar's categories run in groups: Mn Mc Me, Nd Nl No, Zs Zl Zp, ..., Lu Ll Lt Lm Lo.
static_assert(QChar::Mark_Enclosing - QChar::Mark_NonSpacing == 2 &&
              QChar::Number_Other - QChar::Number_DecimalDigit == 2 &&
              QChar::Separator_Paragraph - QChar::Separator_Space == 2 &&
              QChar::Letter_Other - QChar::Letter_Uppercase == 4);
// Tests a run of neighbouring enum values, so `first` and `last` must bound one of the groups
// whose order is asserted above.
bool inCategories(char32_t c, QChar::Category first, QChar::Category last) {
    const QChar::Category category = QChar::category(c);
    return category >= first && category <= last;
}

bool isNumber(char32_t c) {
    return inCategories(c, QChar::Number_DecimalDigit, QChar::Number_Other);
}

// Calls `visit(begin, end)` for every grapheme cluster of the text, in order,
// until it returns false.
template <typename Visit> void forEachGrapheme(const QString &text, Visit visit) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype begin = 0;
    // toNextBoundary() returns -1 once the end has been passed, which ends the loop; an empty text
    // gets no visit at all.
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        if (!visit(begin, end))
            return;
        begin = end;
    }
}

template <typename Predicate> QString trimmedIf(QStringView text, Predicate trim) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    // The check against `end` comes first, so a text made up wholly of trimmed characters stops
    // there and gives an empty string instead of reading past its end.
    while (begin < end && trim(text[begin]))
        ++begin;
    while (end > begin && trim(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

// The number of bytes a scalar takes in UTF-8, by the largest value that one, two and three bytes
// can hold.
qsizetype utf8Length(char32_t c) {
    if (c < 0x80)
        return 1;
    if (c < 0x800)
        return 2;
    if (c < 0x10000)
        return 3;
    return 4;
}

} // namespace

QList<char32_t> scalars(QStringView text) {
    const QList<uint> ucs4 = text.toUcs4();
    return {ucs4.begin(), ucs4.end()};
}

bool isLetter(char32_t c) {
    return inCategories(c, QChar::Letter_Uppercase, QChar::Letter_Other);
}

bool isMark(char32_t c) {
    return inCategories(c, QChar::Mark_NonSpacing, QChar::Mark_Enclosing);
}

bool isDigit(char32_t c) {
    return QChar::category(c) == QChar::Number_DecimalDigit;
}

bool isAlphanumeric(char32_t c) {
    return isLetter(c) || isMark(c) || isNumber(c);
}

bool isNonAsciiNumeric(char32_t c) {
    // The digit value is asked for as well as the category, so a character outside the number
    // categories still counts when it stands for a digit.
    return !isAsciiDigit(c) && (isNumber(c) || QChar::digitValue(c) >= 0);
}

bool hasNonAsciiNumeric(QStringView text) {
    const QList<char32_t> all = scalars(text);
    return std::any_of(all.begin(), all.end(), isNonAsciiNumeric);
}

bool isWhitespace(char32_t c) {
    // The tab is a control character by category, not a space separator, so it needs its own test.
    return c == U'\t' || QChar::category(c) == QChar::Separator_Space;
}

bool isWhitespaceOrNewline(char32_t c) {
    // The line breaks in U+0009-U+000D and U+0085 are control characters by category, so the
    // separator test alone would miss them.
    return (c >= 0x09 && c <= 0x0D) || c == 0x85 ||
           inCategories(c, QChar::Separator_Space, QChar::Separator_Paragraph);
}

bool isBlank(QStringView text) {
    // White space lies in the basic plane and a surrogate is never white
    // space, so UTF-16 units can be tested one by one without decoding.
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return isWhitespaceOrNewline(c.unicode()); });
}

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool isBidiControl(char32_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool isInvisibleControl(char32_t c) {
    return isControl(c) || isBidiControl(c) || c == 0xFEFF;
}

QString trimmedWhitespace(QStringView text) {
    // Every space separator and the tab lie in the basic plane, so UTF-16
    // units can be tested one by one.
    return trimmedIf(text, [](QChar c) { return isWhitespace(c.unicode()); });
}

QString trimmedWhitespaceAndNewlines(QStringView text) {
    return trimmedIf(text, [](QChar c) { return isWhitespaceOrNewline(c.unicode()); });
}

QString trimmedOf(QStringView text, QStringView characters) {
    // Compares single UTF-16 units, which is why the characters to trim must lie in the basic
    // plane.
    return trimmedIf(text, [&](QChar c) { return characters.contains(c); });
}

std::optional<qint64> asciiInteger(QStringView text) {
    // Refuses the empty text too, so the loops below see at least one digit and need no checks of
    // their own. Leading zeros are fine: "007" gives 7.
    if (!isAsciiDigits(text))
        return std::nullopt;
    qint64 value = 0;
    // Eighteen digits stay within qint64: only longer texts are checked as
    // they are read, and most are a day, a month or cents.
    if (text.size() <= 18) {
        for (const QChar unit : text)
            value = value * 10 + (unit.unicode() - u'0');
        return value;
    }
    // The value is checked, not the length, so a long run of leading zeros still parses.
    // 9223372036854775807 is accepted; with a final 8 instead, the multiplication still fits but
    // the addition overflows, and the result is absent.
    for (const QChar unit : text) {
        const auto shifted = checkedMul(value, 10);
        const auto next = shifted ? checkedAdd(*shifted, unit.unicode() - u'0') : std::nullopt;
        if (!next)
            return std::nullopt;
        value = *next;
    }
    return value;
}

bool isAsciiDigits(QStringView text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return isAsciiDigit(c.unicode()); });
}

qsizetype graphemeCount(const QString &text) {
    qsizetype count = 0;
    forEachGrapheme(text, [&](qsizetype, qsizetype) {
        ++count;
        return true;
    });
    return count;
}

QString graphemePrefix(const QString &text, qsizetype count) {
    qsizetype length = 0;
    qsizetype taken = 0;
    forEachGrapheme(text, [&](qsizetype, qsizetype end) {
        // Tested before the cluster is taken, so a count of 0 gives an empty text, and a count
        // beyond the end gives the whole text.
        if (taken == count)
            return false;
        ++taken;
        length = end;
        return true;
    });
    return text.left(length);
}

QString utf8Prefix(const QString &text, qsizetype bytes) {
    qsizetype length = 0;
    qsizetype used = 0;
    forEachGrapheme(text, [&](qsizetype begin, qsizetype end) {
        // The whole cluster is added before the limit is tested, so one that fits only in part is
        // left out. An "e" followed by U+0301 takes 1 + 2 = 3 bytes: a limit of 2 leaves it out
        // entirely. A lone surrogate counts as the 3 bytes of U+FFFD.
        for (const char32_t c : scalars(QStringView(text).sliced(begin, end - begin)))
            used += utf8Length(c);
        if (used > bytes)
            return false;
        length = end;
        return true;
    });
    return text.left(length);
}

QString nfc(const QString &text) {
    return text.normalized(QString::NormalizationForm_C);
}

QString withoutLigatures(const QString &text) {
    constexpr char16_t first = 0xFB00;
    // Indexed by the distance from U+FB00, so the order must follow the code points, and the
    // table's size also sets the end of the range. U+FB03 has index 3 and becomes "ffi"; the last
    // two both become "st".
    static constexpr std::array<QLatin1StringView, 7> letters{
        QLatin1StringView("ff"),  QLatin1StringView("fi"),  QLatin1StringView("fl"),
        QLatin1StringView("ffi"), QLatin1StringView("ffl"), QLatin1StringView("st"),
        QLatin1StringView("st")};
    const auto isLigature = [](QChar c) {
        return c.unicode() >= first && c.unicode() < first + letters.size();
    };
    // Most calls can end here: the returned QString shares the data of `text`, and nothing is
    // built.
    if (std::none_of(text.begin(), text.end(), isLigature))
        return text;
    QString result;
    // A ligature grows from one unit to two or three. The 8 spare units hold a few of them without
    // a new allocation; more still work, as the string grows by itself.
    result.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (isLigature(c))
            result += letters[c.unicode() - first];
        else
            result += c;
    }
    return result;
}

} // namespace tamberlode::Unicode
