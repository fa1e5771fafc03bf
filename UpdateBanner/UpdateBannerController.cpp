/*
 * Joins a banner to an updater through a user driver and starts the updater at construction when
 * asked; otherwise launchUpdater() does so later. A failed start is logged as a warning and not
 * reported to the caller.
 */
#include "UpdateBanner/UpdateBannerController.h"

#include <QDebug>

namespace tamberlode {

UpdateBannerController::UpdateBannerController(bool startingUpdater, UpdateBanner *banner,
                                               QObject *parent)
    : QObject(parent), userDriver_(banner, &standard_), updater_(&userDriver_) {
    if (startingUpdater)
        launchUpdater();
}

void UpdateBannerController::launchUpdater() {
    QString error;
    if (!updater_.start(&error))
        qWarning().noquote() << "UpdateBannerController: the updater failed to start:" << error;
}

void UpdateBannerController::checkForUpdates() {
    updater_.checkForUpdates();
}

} // namespace tamberlode
