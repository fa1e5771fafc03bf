#pragma once

#include "Platform/Update/UpdateUserDriver.h"
#include "UpdateBanner/UpdateBanner.h"

#include <QObject>
#include <QRect>

#include <optional>

namespace tamberlode {

// The updater's user driver: an update found by a scheduled check goes to the
// bar when the rules allow, everything else to the standard driver. The
// user's choice in the bar becomes the updater's reply, exactly once.
class UpdateBannerUserDriver : public QObject, public UpdateUserDriver {
    Q_OBJECT

public:
    UpdateBannerUserDriver(UpdateBanner *banner, UpdateUserDriver *standard,
                           QObject *parent = nullptr);
    // An offer of a driver that is gone can no longer be answered: it goes.
    ~UpdateBannerUserDriver() override;

    UpdateBanner::Offer offer(const UpdateItem &item, const UpdateState &state) const;
    void finish(UpdateBannerChoice choice);
    bool isHolding() const { return held_.has_value(); }
    const std::optional<QRect> &installFrame() const { return installFrame_; }

    void requestPermission(std::function<void(bool)> reply) override;
    void showUserInitiatedCheck(std::function<void()> cancel) override;
    void showUpdateFound(const UpdateItem &item, const UpdateState &state,
                         UpdateReply reply) override;
    void showUpdateInFocus() override;
    void showUpdateNotFound(UpdateReply acknowledgement) override;
    void showUpdaterError(const UpdateError &error, UpdateReply acknowledgement) override;
    void showDownloadStarted(std::function<void()> cancel) override;
    void showDownloadExpectedLength(qint64 bytes) override;
    void showDownloadReceived(qint64 bytes) override;
    void showExtractionStarted() override;
    void showExtractionProgress(double fraction) override;
    void showReadyToInstall(const QString &path, UpdateReply reply) override;
    void dismissUpdateInstallation() override;

private:
    struct Held {
        UpdateItem item;
        UpdateState state;
        UpdateReply reply;
    };

    // The updater's windows follow the window where the user chose to install.
    void centreUpdaterWindows();

    UpdateBanner *banner_;
    UpdateUserDriver *standard_;
    std::optional<QRect> installFrame_;
    std::optional<Held> held_;
};

} // namespace tamberlode
