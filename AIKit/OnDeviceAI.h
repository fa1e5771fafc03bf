#pragma once

#include "AIKit/AIAvailability.h"
#include "AIKit/AIModel.h"

#include <memory>

// The application's entry to the system's on-device language model. This
// platform has none: unless a model was installed through `setSystemModel`,
// the availability is unavailable(olderMacOS) and there is no model.
namespace tamberlode::OnDeviceAI {

// Whether the model can be used now; read afresh on every call.
AIAvailability availability();
// The model when it is available; null otherwise.
std::shared_ptr<AIModel> model();
// The model whatever its availability; null when the system has none.
std::shared_ptr<AIModel> systemModel();

// Puts a model where the system's would be (tests, or an embedder bringing its
// own); null restores the platform's state. Its availability is the model's own.
void setSystemModel(std::shared_ptr<AIModel> model);

} // namespace tamberlode::OnDeviceAI
