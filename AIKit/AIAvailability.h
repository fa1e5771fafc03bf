#pragma once

#include "AIKit/AIUnavailableReason.h"

#include <optional>

namespace tamberlode {

// Whether a model can answer now: available, or unavailable for a reason.
class AIAvailability {
public:
    static AIAvailability available() { return AIAvailability(); }
    static AIAvailability unavailable(AIUnavailableReason reason) { return AIAvailability(reason); }

    bool isAvailable() const { return !m_reason.has_value(); }
    // The reason of an unavailable value; none when available.
    std::optional<AIUnavailableReason> reason() const { return m_reason; }

    // Applies a feature's own on/off setting: switched off, an available model
    // reads as turned off; an unavailable one keeps its own reason.
    AIAvailability withSetting(bool enabled) const;

    friend bool operator==(const AIAvailability &, const AIAvailability &) = default;

private:
    AIAvailability() = default;
    explicit AIAvailability(AIUnavailableReason reason) : m_reason(reason) {}

    std::optional<AIUnavailableReason> m_reason;
};

} // namespace tamberlode
