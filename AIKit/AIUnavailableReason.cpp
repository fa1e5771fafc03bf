/*
 * Keeps the texts of the reasons in one table and answers each lookup by searching it from the
 * front. The same table gives the list of all cases, so its row order is the order callers see.
 * Whether a reason can change is decided apart from it.
 */
#include "AIKit/AIUnavailableReason.h"

#include <array>

namespace tamberlode::AIUnavailableReasons {

namespace {

struct Entry {
    AIUnavailableReason reason;
    const char *raw;
    const char *summary;
};

// A new reason needs a row here and a larger array size. Without the row it would be missing from
// allCases and read as `unknown`.
constexpr std::array<Entry, 6> entries{{
    {AIUnavailableReason::olderMacOS, "olderMacOS", "Needs macOS 26 or later."},
    {AIUnavailableReason::deviceNotEligible, "deviceNotEligible",
     "This Mac can’t run Apple Intelligence."},
    {AIUnavailableReason::appleIntelligenceOff, "appleIntelligenceOff",
     "Turn on Apple Intelligence in System Settings › Apple Intelligence & Siri."},
    {AIUnavailableReason::modelNotReady, "modelNotReady",
     "Apple Intelligence is still getting ready (its model is downloading)."},
    {AIUnavailableReason::turnedOff, "turnedOff", "Turned off in Settings."},
    {AIUnavailableReason::unknown, "unknown", "Apple Intelligence isn’t available right now."},
}};

const Entry &entryOf(AIUnavailableReason reason) {
    for (const Entry &entry : entries) {
        if (entry.reason == reason)
            return entry;
    }
    // The fallback is whatever row stands last, so `unknown` has to stay there.
    return entries.back();
}

} // namespace

const QList<AIUnavailableReason> &allCases() {
    // Filled from the table on the first call; C++ lets just one thread do this while others wait.
    static const QList<AIUnavailableReason> cases = [] {
        QList<AIUnavailableReason> list;
        for (const Entry &entry : entries)
            list.append(entry.reason);
        return list;
    }();
    return cases;
}

QString rawValue(AIUnavailableReason reason) {
    return QString::fromUtf8(entryOf(reason).raw);
}

std::optional<AIUnavailableReason> fromRawValue(const QString &raw) {
    for (const Entry &entry : entries) {
        if (raw == QLatin1String(entry.raw))
            return entry.reason;
    }
    return std::nullopt;
}

QString summary(AIUnavailableReason reason) {
    // The sentences contain characters such as ’ and ›, so they must be read as UTF-8, not
    // Latin-1.
    return QString::fromUtf8(entryOf(reason).summary);
}

// A reason not named here counts as one that cannot change, including one added later.
bool canChange(AIUnavailableReason reason) {
    return reason == AIUnavailableReason::appleIntelligenceOff ||
           reason == AIUnavailableReason::modelNotReady || reason == AIUnavailableReason::turnedOff;
}

} // namespace tamberlode::AIUnavailableReasons
