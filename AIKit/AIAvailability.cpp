/*
 * Layers a feature's own switch over an availability by returning a copy.
 */
#include "AIKit/AIAvailability.h"

namespace tamberlode {

AIAvailability AIAvailability::withSetting(bool enabled) const {
    if (!enabled && isAvailable())
        return unavailable(AIUnavailableReason::turnedOff);
    return *this;
}

} // namespace tamberlode
