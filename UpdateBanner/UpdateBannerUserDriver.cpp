/*
 * Sends a found update to the bar or to the standard driver, and turns the choice made in the bar
 * into the updater's reply. While the bar has an update, held_ keeps its item, state and reply:
 * showUpdateFound fills it, and finish or dismissUpdateInstallation empties it. An install choice
 * also stores the banner's frame, on which the updater's windows are centred when download,
 * extraction and readiness are shown. Other calls pass straight to the standard driver.
 */
#include "UpdateBanner/UpdateBannerUserDriver.h"

#include "UpdateBanner/UpdateBannerHost.h"

#include <QCoreApplication>
#include <QPointer>

namespace tamberlode {

UpdateBannerUserDriver::UpdateBannerUserDriver(UpdateBanner *banner, UpdateUserDriver *standard,
                                               QObject *parent)
    : QObject(parent), banner_(banner), standard_(standard) {}

UpdateBannerUserDriver::~UpdateBannerUserDriver() {
    // The banner is reached through a plain pointer here, so it must outlive the driver.
    if (held_)
        banner_->withdraw();
}

UpdateBanner::Offer UpdateBannerUserDriver::offer(const UpdateItem &item,
                                                  const UpdateState &state) const {
    UpdateBanner::Offer offer;
    offer.appName = UpdateBanner::appDisplayName();
    offer.version = item.displayVersion;
    offer.currentVersion = QCoreApplication::applicationVersion();
    // An empty format is passed as none, which cleanNotes reads as HTML. Passed as an empty string
    // it would count as another format, and the tags would stay in the notes.
    offer.notes = UpdateBannerLogic::cleanNotes(
        item.notes, item.notesFormat.isEmpty() ? std::nullopt : std::optional(item.notesFormat));
    offer.notesUrl = item.notesUrl.isEmpty() ? item.fullNotesUrl : item.notesUrl;
    offer.stage = state.stage == UpdateStage::downloaded   ? UpdateBannerStage::downloaded
                  : state.stage == UpdateStage::installing ? UpdateBannerStage::installing
                                                           : UpdateBannerStage::notDownloaded;
    return offer;
}

void UpdateBannerUserDriver::showUpdateFound(const UpdateItem &item, const UpdateState &state,
                                             UpdateReply reply) {
    // A banner that does not attach to windows needs none, so it counts as having one.
    const bool hasWindow =
        !banner_->attachesToWindows() || UpdateBannerHost::bestWindow() != nullptr;
    const UpdateBannerRoute route = UpdateBannerLogic::route(
        state.userInitiated, item.critical, item.informationOnly, banner_->isEnabled(), hasWindow);
    if (route == UpdateBannerRoute::standard) {
        // Someone who asked for the check is already waiting for the answer, so the badge is kept
        // for updates found unasked.
        if (!state.userInitiated)
            banner_->showBadge();
        standard_->showUpdateFound(item, state, std::move(reply));
        return;
    }
    // An update held before is let go here; its reply, unanswered, dismisses it.
    held_ = Held{item, state, std::move(reply)};
    // The banner may keep the callback longer than this driver lives; the guarded pointer then
    // turns the call into nothing. held_ is filled before show, so finish finds the reply however
    // soon the choice comes.
    QPointer<UpdateBannerUserDriver> self(this);
    banner_->show(offer(item, state), [self](UpdateBannerChoice choice) {
        if (self)
            self->finish(choice);
    });
}

void UpdateBannerUserDriver::finish(UpdateBannerChoice choice) {
    // A second choice, or one made after a dismissal, finds nothing held and has no effect.
    if (!held_)
        return;
    Held held = std::move(*held_);
    // Moving out leaves the optional engaged, so it is reset explicitly. This happens before the
    // reply is answered, so a call back into the driver sees no held update.
    held_.reset();
    // Stored before the answer, so that a download step set off by it already finds the frame. Any
    // other choice clears an older frame.
    installFrame_ = choice == UpdateBannerChoice::install ? banner_->lastFrame() : std::nullopt;
    switch (choice) {
    case UpdateBannerChoice::install:
        held.reply.answer(UpdateChoice::install);
        break;
    case UpdateBannerChoice::later:
        held.reply.answer(UpdateChoice::dismiss);
        break;
    case UpdateBannerChoice::skip:
        held.reply.answer(UpdateChoice::skip);
        break;
    case UpdateBannerChoice::showFullWindow:
        // The reply is passed on unanswered; the standard driver now has to answer it.
        standard_->showUpdateFound(held.item, held.state, std::move(held.reply));
        standard_->showUpdateInFocus();
        break;
    }
}

void UpdateBannerUserDriver::showUpdateInFocus() {
    // Takes the same way through the banner as a choice made in the bar.
    if (held_)
        banner_->resolve(UpdateBannerChoice::showFullWindow);
    else
        standard_->showUpdateInFocus();
}

void UpdateBannerUserDriver::dismissUpdateInstallation() {
    if (held_) {
        // Emptied before the banner withdraws, so a choice arriving during the withdrawal would do
        // nothing in finish.
        held_.reset();
        banner_->withdraw();
    }
    installFrame_.reset();
    banner_->clearBadge();
    standard_->dismissUpdateInstallation();
}

void UpdateBannerUserDriver::centreUpdaterWindows() {
    if (installFrame_)
        UpdateBannerHost::moveUpdaterWindows(*installFrame_);
}

void UpdateBannerUserDriver::requestPermission(std::function<void(bool)> reply) {
    standard_->requestPermission(std::move(reply));
}

void UpdateBannerUserDriver::showUserInitiatedCheck(std::function<void()> cancel) {
    standard_->showUserInitiatedCheck(std::move(cancel));
}

void UpdateBannerUserDriver::showUpdateNotFound(UpdateReply acknowledgement) {
    standard_->showUpdateNotFound(std::move(acknowledgement));
}

void UpdateBannerUserDriver::showUpdaterError(const UpdateError &error,
                                              UpdateReply acknowledgement) {
    standard_->showUpdaterError(error, std::move(acknowledgement));
}

void UpdateBannerUserDriver::showDownloadStarted(std::function<void()> cancel) {
    standard_->showDownloadStarted(std::move(cancel));
    // Must follow the standard driver's call, since moveUpdaterWindows skips windows that are not
    // visible yet. The progress calls do not centre again.
    centreUpdaterWindows();
}

void UpdateBannerUserDriver::showDownloadExpectedLength(qint64 bytes) {
    standard_->showDownloadExpectedLength(bytes);
}

void UpdateBannerUserDriver::showDownloadReceived(qint64 bytes) {
    standard_->showDownloadReceived(bytes);
}

void UpdateBannerUserDriver::showExtractionStarted() {
    standard_->showExtractionStarted();
    centreUpdaterWindows();
}

void UpdateBannerUserDriver::showExtractionProgress(double fraction) {
    standard_->showExtractionProgress(fraction);
}

void UpdateBannerUserDriver::showReadyToInstall(const QString &path, UpdateReply reply) {
    standard_->showReadyToInstall(path, std::move(reply));
    centreUpdaterWindows();
}

} // namespace tamberlode
