#include "TamberlodeKit/reading/TextPatterns.h"

#include "TamberlodeKit/text/Unicode.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <bitset>
#include <limits>

namespace tamberlode {

QRegularExpression regex(const QString &pattern, QRegularExpression::PatternOptions options) {
    QRegularExpression expression(pattern,
                                  options | QRegularExpression::UseUnicodePropertiesOption);
    if (!expression.isValid())
        qFatal("pattern %s does not compile: %s", qUtf8Printable(pattern),
               qUtf8Printable(expression.errorString()));
    // Compiling now, inside the static's one-time initialisation, leaves
    // nothing to be done lazily by threads matching at the same time.
    expression.optimize();
    return expression;
}

const QRegularExpression &isoDatePattern() {
    static const QRegularExpression pattern = regex(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})$)"));
    return pattern;
}

const QRegularExpression &dayMonthNameDatePattern() {
    static const QRegularExpression pattern =
        regex(QStringLiteral(R"(^(\d{1,2})-([A-Za-z]{3,9})-(\d{2}|\d{4})$)"));
    return pattern;
}

std::optional<MatchGroups> firstMatchGroups(const QRegularExpression &pattern,
                                            const QString &text) {
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    MatchGroups groups;
    for (int i = 1; i <= pattern.captureCount(); ++i) {
        if (!match.hasCaptured(i)) {
            groups.append(std::nullopt);
            continue;
        }
        // \d takes the digits of every script; the statement's numbers are
        // read in ASCII only, so a match holding any other is no match.
        const QString captured = match.captured(i);
        if (Unicode::hasNonAsciiNumeric(captured))
            return std::nullopt;
        groups.append(captured);
    }
    return groups;
}

namespace {

// The keyword character of each ASCII character: letters in lower case,
// digits as they are, 0 for the rest, which part words.
constexpr std::array<char16_t, 0x80> asciiKeywordCharacters = [] {
    std::array<char16_t, 0x80> characters{};
    for (char16_t c = u'0'; c <= u'9'; ++c)
        characters[c] = c;
    for (char16_t c = u'a'; c <= u'z'; ++c) {
        characters[c] = c;
        characters[c - u'a' + u'A'] = c;
    }
    return characters;
}();

// The common case, plain ASCII text, without decoding or splitting, written
// straight into a buffer that is never longer than the text. False, the
// buffer holding anything, for a text outside ASCII.
bool normalizeAscii(QStringView text, QString &result) {
    result.resize(text.size());
    QChar *out = result.data();
    qsizetype n = 0;
    bool pendingSpace = false;
    for (const QChar c : text) {
        if (c.unicode() >= asciiKeywordCharacters.size())
            return false;
        const char16_t keyword = asciiKeywordCharacters[c.unicode()];
        if (!keyword) {
            pendingSpace = n > 0;
            continue;
        }
        if (pendingSpace)
            out[n++] = u' ';
        pendingSpace = false;
        out[n++] = keyword;
    }
    if (n < text.size())
        result.truncate(n);
    return true;
}

bool isAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

QString normalized(const QString &text) {
    QString result;
    normalize(text, result);
    return result;
}

void normalize(const QString &text, QString &out) {
    if (normalizeAscii(text, out))
        return;
    QString spaced;
    spaced.reserve(text.size());
    for (const char32_t c : Unicode::scalars(text.toLower())) {
        if (Unicode::isAlphanumeric(c))
            spaced += QChar::fromUcs4(c);
        else
            spaced += u' ';
    }
    out = spaced.split(u' ', Qt::SkipEmptyParts).join(u' ');
}

bool containsWholeWords(QStringView text, const QStringList &phrases) {
    // Asked for dozens of phrases on every line: only a word start whose
    // character begins some phrase is compared with them.
    std::bitset<128> asciiStarts;
    bool otherStarts = false;
    for (const QString &phrase : phrases) {
        const char16_t first = phrase.front().unicode();
        if (first < asciiStarts.size())
            asciiStarts.set(first);
        else
            otherStarts = true;
    }
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype space = std::find(text.begin() + at, text.end(), u' ') - text.begin();
        const QStringView rest = text.sliced(at);
        at = space + 1;
        const char16_t first = rest.front().unicode();
        if (first < asciiStarts.size() ? !asciiStarts.test(first) : !otherStarts)
            continue;
        for (const QString &phrase : phrases) {
            // The first letter and the word's end are cheaper to test than
            // the rest of its letters.
            if (rest.front() != phrase.front())
                continue;
            const bool endsThere = rest.size() == phrase.size() ||
                                   (rest.size() > phrase.size() && rest[phrase.size()] == u' ');
            if (endsThere && rest.startsWith(phrase))
                return true;
        }
    }
    return false;
}

std::optional<int> yearNumber(std::optional<QStringView> text) {
    if (!text)
        return std::nullopt;
    const std::optional<qint64> value = Unicode::asciiInteger(*text);
    if (!value || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return text->size() == 2 ? int(*value) + 2000 : int(*value);
}

namespace {

constexpr qsizetype longestMonthName = 9;

constexpr std::array<QLatin1StringView, 12> monthNames{
    QLatin1StringView("january"), QLatin1StringView("february"), QLatin1StringView("march"),
    QLatin1StringView("april"),   QLatin1StringView("may"),      QLatin1StringView("june"),
    QLatin1StringView("july"),    QLatin1StringView("august"),   QLatin1StringView("september"),
    QLatin1StringView("october"), QLatin1StringView("november"), QLatin1StringView("december")};

// For each first letter of the months' names, from 'a', the second letters
// that follow it, bit 0 for 'a'.
constexpr std::array<quint32, 26> monthSecondLetters = [] {
    std::array<quint32, 26> bits{};
    for (const QLatin1StringView name : monthNames)
        bits[name.data()[0] - 'a'] |= 1u << (name.data()[1] - 'a');
    return bits;
}();

// The month of a lower-case name, its first three letters or "sept". No two
// months share their first three letters.
std::optional<int> monthOfName(QStringView name) {
    if (name.size() < 3)
        return std::nullopt;
    for (int month = 1; month <= 12; ++month) {
        const QLatin1StringView full = monthNames[month - 1];
        if (name[0] != full[0] || name[1] != full[1] || name[2] != full[2])
            continue;
        if (name.size() == 3 || name == full || (month == 9 && name == u"sept"))
            return month;
        return std::nullopt;
    }
    return std::nullopt;
}

char16_t asciiLower(QChar c) {
    const char16_t u = c.unicode();
    return u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
}

} // namespace

int monthNamePlaces(QStringView text, int enough) {
    // Letters in lower case; the characters that cannot be a month's, 0.
    const auto letterAt = [&](qsizetype at) -> char16_t {
        const char16_t c = text[at].unicode();
        return c < asciiKeywordCharacters.size() ? asciiKeywordCharacters[c] : 0;
    };
    int found = 0;
    for (qsizetype at = 0; at < text.size() && found < enough; ++at) {
        // Case-insensitive matching may take letters outside ASCII for ASCII
        // ones: such texts are left to the pattern.
        if (text[at].unicode() >= 0x80)
            return enough;
        // Most characters start no month's name, and are passed at a glance.
        const char16_t first = letterAt(at);
        if (first < u'a' || !monthSecondLetters[first - u'a'] || at + 3 > text.size())
            continue;
        const char16_t second = letterAt(at + 1);
        if (second < u'a' || !(monthSecondLetters[first - u'a'] >> (second - u'a') & 1))
            continue;
        const std::array<char16_t, 3> letters{first, second, letterAt(at + 2)};
        if (monthOfName(QStringView(letters.data(), letters.size())))
            ++found;
    }
    return found;
}

std::optional<int> monthNumber(const QString &word) {
    const auto isMark = [](QChar c) { return c == u'.' || c == u','; };
    QStringView trimmed(word);
    while (!trimmed.isEmpty() && isMark(trimmed.front()))
        trimmed = trimmed.sliced(1);
    while (!trimmed.isEmpty() && isMark(trimmed.back()))
        trimmed.chop(1);
    // Asked of most words on some lines: ASCII ones are lower-cased without a
    // copy. Lower-casing may turn other letters into ASCII ones, so the rest
    // take the full way.
    if (!isAscii(trimmed))
        return monthOfName(Unicode::trimmedOf(word.toLower(), u".,"));
    if (trimmed.size() > longestMonthName)
        return std::nullopt;
    std::array<char16_t, longestMonthName> lower{};
    for (qsizetype i = 0; i < trimmed.size(); ++i)
        lower[i] = asciiLower(trimmed[i]);
    return monthOfName(QStringView(lower.data(), trimmed.size()));
}

} // namespace tamberlode
