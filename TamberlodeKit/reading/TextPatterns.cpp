#include "TamberlodeKit/reading/TextPatterns.h"

#include "TamberlodeKit/text/Unicode.h"

#include <QHash>
#include <QtGlobal>

#include <algorithm>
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

const QRegularExpression &amountPattern() {
    static const QRegularExpression pattern = regex(QStringLiteral(
        R"(^(\()?([+-])?([$£€])?\s?([+-])?(\d{1,3}(?:,\d{3})+|\d+)\.(\d{2})(\))?(-)?(CR|DR|Cr|Dr|cr|dr)?$)"));
    return pattern;
}

const QRegularExpression &slashDatePattern() {
    static const QRegularExpression pattern =
        regex(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})(?:/(\d{2}|\d{4}))?$)"));
    return pattern;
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

// The common case, plain ASCII text, without decoding or splitting.
QString normalizedAscii(const QString &text) {
    QString result;
    result.reserve(text.size());
    bool pendingSpace = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool letter = (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
        const bool upper = u >= 'A' && u <= 'Z';
        if (!letter && !upper) {
            pendingSpace = !result.isEmpty();
            continue;
        }
        if (pendingSpace)
            result += u' ';
        pendingSpace = false;
        result += upper ? QChar(u + ('a' - 'A')) : c;
    }
    return result;
}

bool isAscii(const QString &text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

QString normalized(const QString &text) {
    if (isAscii(text))
        return normalizedAscii(text);
    QString spaced;
    spaced.reserve(text.size());
    for (const char32_t c : Unicode::scalars(text.toLower())) {
        if (Unicode::isAlphanumeric(c))
            spaced += QChar::fromUcs4(c);
        else
            spaced += u' ';
    }
    return spaced.split(u' ', Qt::SkipEmptyParts).join(u' ');
}

bool containsWholeWords(QStringView text, const QStringList &phrases) {
    // Asked for dozens of phrases on every line: each word start is tried
    // once against all of them, and compared only where a first letter agrees.
    for (qsizetype at = 0; at < text.size();) {
        const QStringView rest = text.sliced(at);
        for (const QString &phrase : phrases) {
            if (rest.front() == phrase.front() && rest.startsWith(phrase) &&
                (rest.size() == phrase.size() || rest[phrase.size()] == u' '))
                return true;
        }
        const qsizetype space = text.indexOf(u' ', at);
        if (space < 0)
            break;
        at = space + 1;
    }
    return false;
}

std::optional<int> yearNumber(const std::optional<QString> &text) {
    if (!text)
        return std::nullopt;
    const std::optional<qint64> value = Unicode::asciiInteger(*text);
    if (!value || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return text->size() == 2 ? int(*value) + 2000 : int(*value);
}

std::optional<int> monthNumber(const QString &word) {
    static const QHash<QString, int> months = [] {
        const char *names[] = {"january",   "february", "march",    "april",
                               "may",       "june",     "july",     "august",
                               "september", "october",  "november", "december"};
        QHash<QString, int> table;
        for (int month = 1; month <= 12; ++month) {
            const QString name = QString::fromLatin1(names[month - 1]);
            table.insert(name, month);
            table.insert(name.left(3), month);
        }
        table.insert(QStringLiteral("sept"), 9);
        return table;
    }();
    const auto found = months.constFind(Unicode::trimmedOf(word.toLower(), u".,"));
    if (found == months.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace tamberlode
