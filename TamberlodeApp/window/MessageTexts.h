#pragma once

#include "AIKit/AIUnavailableReason.h"
#include "TamberlodeKit/reading/DateOrder.h"
#include "TamberlodeKit/reading/RegionHints.h"
#include "TamberlodeKit/review/Suspect.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>

namespace tamberlode {

// The sentences and labels the user sees for codes and for the reader's
// plain English notes. Category names go through categoryDisplayName.

// Why a row may be the one behind a problem, as one sentence.
QString explanation(const Suspect &suspect);

// The user's sentence for a note the reader left in a known form; any other
// note comes back unchanged.
QString noteText(const QString &note);

// The capture groups of the first match of `pattern` in `text` ("" for a group
// that took no part); none without a match or for an invalid pattern.
std::optional<QStringList> captureGroups(const QRegularExpression &pattern, const QString &text);

// Why category suggestions are unavailable, as one sentence.
QString unavailableMessage(AIUnavailableReason reason);

// "MM/DD (US)" or "DD/MM (UK, EU, AU)".
QString label(DateOrder order);

// Why a typed date was refused, naming the statement's date order; why a
// typed amount was.
QString refusedDateText(DateOrder order);
QString refusedAmountText();

// A short phrase for one clue that a statement is not from the US.
QString label(RegionHints::Reason reason);

} // namespace tamberlode
