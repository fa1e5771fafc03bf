#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tamberlode {

// Why the on-device model cannot be used. Raw values are the case names.
enum class AIUnavailableReason {
    olderMacOS,
    deviceNotEligible,
    appleIntelligenceOff,
    modelNotReady,
    turnedOff,
    unknown,
};

namespace AIUnavailableReasons {

// Every reason, in declaration order.
const QList<AIUnavailableReason> &allCases();
QString rawValue(AIUnavailableReason reason);
// The reason whose raw value is `raw`; none for any other text.
std::optional<AIUnavailableReason> fromRawValue(const QString &raw);
// A short English sentence for logs and failure messages; never shown to the user.
QString summary(AIUnavailableReason reason);
// True when the user can do something about it.
bool canChange(AIUnavailableReason reason);

} // namespace AIUnavailableReasons

} // namespace tamberlode
