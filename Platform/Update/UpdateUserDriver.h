#pragma once

#include "Platform/Update/UpdateItem.h"
#include "Platform/Update/UpdateReply.h"

#include <QString>

#include <functional>

namespace tamberlode {

// Why a check or a download did not succeed.
struct UpdateError {
    enum class Kind {
        noFeed,      // this copy has no update feed: the system updates it
        insecure,    // the feed address is not https
        network,     // no answer, or not a good one
        invalidFeed, // the answer is not a feed we can read
        download,    // the download broke off or had the wrong length
        checksum,    // the download is not the file the feed announced
    };
    Kind kind = Kind::network;
    QString detail; // for the log
};

// Everything the updater shows goes through a user driver. Replies and
// acknowledgements may be given later, from the driver's windows; a cancel
// callback stops the step it came with.
class UpdateUserDriver {
public:
    virtual ~UpdateUserDriver() = default;

    // May the updater check on its own, at start-up and then daily?
    virtual void requestPermission(std::function<void(bool)> reply) = 0;
    virtual void showUserInitiatedCheck(std::function<void()> cancel) = 0;
    virtual void showUpdateFound(const UpdateItem &item, const UpdateState &state,
                                 UpdateReply reply) = 0;
    // The user asked again while an update waits for an answer or downloads.
    virtual void showUpdateInFocus() = 0;
    virtual void showUpdateNotFound(UpdateReply acknowledgement) = 0;
    virtual void showUpdaterError(const UpdateError &error, UpdateReply acknowledgement) = 0;
    virtual void showDownloadStarted(std::function<void()> cancel) = 0;
    virtual void showDownloadExpectedLength(qint64 bytes) = 0;
    virtual void showDownloadReceived(qint64 bytes) = 0;
    // Nothing is unpacked: this step only reports that the checked file is ready.
    virtual void showExtractionStarted() = 0;
    virtual void showExtractionProgress(double fraction) = 0;
    // `install` shows the checked file in its folder; `dismiss` leaves it there.
    virtual void showReadyToInstall(const QString &path, UpdateReply reply) = 0;
    // The session is over, whatever its end: close what belongs to it.
    virtual void dismissUpdateInstallation() = 0;
};

} // namespace tamberlode
