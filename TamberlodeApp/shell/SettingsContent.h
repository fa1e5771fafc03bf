#pragma once

#include "AIKit/AIAvailability.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tamberlode {

// What the settings window shows for the on-device model's availability.
struct SettingsContent {
    // The category-suggestion section: the model is available, or unavailable
    // for a reason the user or time can change.
    bool suggestionSection = false;
    bool toggleEnabled = false;
    QString reason; // the orange sentence; empty when available

    friend bool operator==(const SettingsContent &, const SettingsContent &) = default;

    static SettingsContent of(const AIAvailability &status);
};

// The Privacy tab's texts in order (three, or four with the suggestion section).
QStringList privacyTexts(const AIAvailability &status);

// The value to store after reading the availability again: none when it
// equals the stored one, so nothing is redrawn.
std::optional<AIAvailability> refreshedStatus(const AIAvailability &stored,
                                              const AIAvailability &read);

} // namespace tamberlode
