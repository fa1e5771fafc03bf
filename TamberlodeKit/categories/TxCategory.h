#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The built-in bookkeeping categories and the keyword rules that guess one
// from a row's description. English names, compared exactly; the window shows
// their localized display names.
namespace tamberlode::TxCategory {

// The 25 names, in the order the model is offered them.
const QStringList &builtInNames();
// The categories for which a keyword rule is trusted over the model.
const QSet<QString> &ruleFirst();

// The category the rules give a row, or none. `moneyIn` is true for a row
// that brings money in, `isCard` for a row of a card account.
std::optional<QString> guess(const QString &description, bool moneyIn, bool isCard);

// True when the text holds one of the keywords (exact, case-sensitive).
bool containsAny(const QStringList &keywords, const QString &text);

} // namespace tamberlode::TxCategory
