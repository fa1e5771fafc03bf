#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace tamberlode {

using MatchGroups = QList<std::optional<QString>>;

// A pattern compiled at once, with \d and \s taking every script's digits and
// spaces. Meant for function-local statics: a pattern that does not compile is
// a programming error and stops the process.
QRegularExpression regex(const QString &pattern, QRegularExpression::PatternOptions options = {});

// Compiled once on first use; safe to share between threads.
const QRegularExpression &isoDatePattern();
const QRegularExpression &dayMonthNameDatePattern();

// The capture groups 1...last of the first match, a group that did not take
// part being absent. No match, or a captured group holding a digit that is not
// ASCII 0-9, gives no result.
std::optional<MatchGroups> firstMatchGroups(const QRegularExpression &pattern, const QString &text);

// Keyword text: lower case, every character outside letters, marks and digits
// a space, single spaces, trimmed.
QString normalized(const QString &text);
// The same into `out`, whose buffer is reused when it is large enough.
void normalize(const QString &text, QString &out);

// Whether any of the phrases (none empty) stands in the text as whole words,
// bounded by spaces or the text's ends.
bool containsWholeWords(QStringView text, const QStringList &phrases);

// The year of a printed date; two-digit years fall in the 2000s.
std::optional<int> yearNumber(std::optional<QStringView> text);

// "Mar.", "SEPT", "September," ... -> 1 to 12.
std::optional<int> monthNumber(const QString &word);
// The places of the text where months' first three letters stand, in any
// case, counted up to `enough`; a text outside ASCII counts as `enough`. A
// cheap test before a case-insensitive pattern that names months, such as a
// period's first and last day.
int monthNamePlaces(QStringView text, int enough);

} // namespace tamberlode
