#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace tamberlode::Unicode {

// Unicode scalars of a text (surrogate pairs joined; a lone surrogate is U+FFFD).
QList<char32_t> scalars(QStringView text);

// Letters, marks and numbers by general category (what the keyword matching
// treats as part of a word).
bool isAlphanumeric(char32_t c);
bool isLetter(char32_t c);
bool isMark(char32_t c);
// A decimal digit of any script.
bool isDigit(char32_t c);
// Any character with a numeric value that is not an ASCII digit 0-9.
bool isNonAsciiNumeric(char32_t c);
// True when some scalar of the text is a non-ASCII numeric character.
bool hasNonAsciiNumeric(QStringView text);

// Space separators, tabs and line breaks (U+0009-U+000D, U+0085, category Z).
bool isWhitespaceOrNewline(char32_t c);
// Space separators and tab only (no line breaks).
bool isWhitespace(char32_t c);
// Empty, or every scalar is white space or a line break.
bool isBlank(QStringView text);
// The C0 and C1 control characters and DEL (category Cc).
bool isControl(char32_t c);
// The bidirectional embedding, override and isolate controls (U+202A-U+202E,
// U+2066-U+2069), which change the order in which the text after them shows.
bool isBidiControl(char32_t c);
// The controls that show nothing of their own: C0 and C1 controls, DEL, the
// bidirectional controls above and the byte-order mark U+FEFF.
bool isInvisibleControl(char32_t c);
// The text without white space (spaces and tabs, not line breaks) at both ends.
QString trimmedWhitespace(QStringView text);
// The text without white space or line breaks at both ends.
QString trimmedWhitespaceAndNewlines(QStringView text);
// The text without any of the given (basic-plane) characters at both ends.
QString trimmedOf(QStringView text, QStringView characters);

// A non-negative integer written with the ASCII digits 0-9 only; no sign, no
// spaces. Absent for anything else and for values above qint64's range.
std::optional<qint64> asciiInteger(QStringView text);
// True when the text is non-empty and holds only ASCII digits.
bool isAsciiDigits(QStringView text);

// Grapheme clusters (user-perceived characters).
qsizetype graphemeCount(const QString &text);
// The first `count` grapheme clusters of the text.
QString graphemePrefix(const QString &text, qsizetype count);
// The longest grapheme-whole prefix whose UTF-8 form has at most `bytes` bytes.
QString utf8Prefix(const QString &text, qsizetype bytes);

// Canonical composition, for comparing typed text.
QString nfc(const QString &text);
// The Latin ligatures U+FB00-U+FB06 (ff, fi, fl, ffi, ffl and both st) as
// their letters: composition keeps them, and a search for the word does not
// find them.
QString withoutLigatures(const QString &text);

} // namespace tamberlode::Unicode
