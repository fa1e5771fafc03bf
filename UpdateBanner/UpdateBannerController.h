#pragma once

#include "Platform/Update/UpdateChecker.h"
#include "Platform/Update/UpdateStandardDriver.h"
#include "UpdateBanner/UpdateBannerUserDriver.h"

#include <QObject>

namespace tamberlode {

// Owns the updater and gives it the banner's user driver, which falls back to
// the updater's standard dialogs.
class UpdateBannerController : public QObject {
    Q_OBJECT

public:
    UpdateBannerController(bool startingUpdater, UpdateBanner *banner, QObject *parent = nullptr);

    // Starts the updater's schedule; a failure is only logged.
    void launchUpdater();
    // A check the user asked for.
    void checkForUpdates();

    UpdateChecker *updater() { return &updater_; }
    UpdateBannerUserDriver *userDriver() { return &userDriver_; }

private:
    UpdateStandardDriver standard_;
    UpdateBannerUserDriver userDriver_;
    UpdateChecker updater_;
};

} // namespace tamberlode
