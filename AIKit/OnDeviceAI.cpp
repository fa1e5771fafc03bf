/*
 * Keeps one process-wide model pointer behind a lock and hands out copies of it, so a caller's
 * model stays alive when another is installed meanwhile. Availability is asked after the lock is
 * released, so a slow answer holds up no other caller.
 */
#include "AIKit/OnDeviceAI.h"

#include <mutex>

namespace tamberlode::OnDeviceAI {

namespace {

std::mutex installedLock;

std::shared_ptr<AIModel> &installed() {
    static std::shared_ptr<AIModel> model;
    return model;
}

} // namespace

std::shared_ptr<AIModel> systemModel() {
    std::lock_guard lock(installedLock);
    return installed();
}

AIAvailability availability() {
    if (const std::shared_ptr<AIModel> model = systemModel())
        return model->availability();
    return AIAvailability::unavailable(AIUnavailableReason::olderMacOS);
}

std::shared_ptr<AIModel> model() {
    std::shared_ptr<AIModel> model = systemModel();
    if (model && model->availability().isAvailable())
        return model;
    return nullptr;
}

void setSystemModel(std::shared_ptr<AIModel> model) {
    std::lock_guard lock(installedLock);
    installed() = std::move(model);
}

} // namespace tamberlode::OnDeviceAI
