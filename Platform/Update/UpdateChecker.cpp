/*
 * Runs one update session at a time, from fetching the feed to showing the downloaded file.
 * check() opens the session, feedArrived() judges the feed, answered() acts on the user's choice,
 * downloaded() or fail() brings the closing prompt, and endSession() clears up. The steps in
 * between read session_ without testing it, so it must stay set until endSession(). Replies and
 * cancel callbacks handed to the driver are tied to the session's id, so one that comes late is
 * ignored. The driver is held as a plain pointer and must outlive its use here.
 */
#include "Platform/Update/UpdateChecker.h"

#include "Platform/Desktop.h"
#include "Platform/Update/UpdateFeed.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QSettings>
#include <QStandardPaths>

#ifndef TAMBERLODE_UPDATE_FEED
#define TAMBERLODE_UPDATE_FEED ""
#endif

namespace tamberlode {

namespace {

Q_LOGGING_CATEGORY(updates, "tamberlode.updates")

const QString automaticKey = QStringLiteral("updates/automaticChecks");
const QString skippedKey = QStringLiteral("updates/skippedVersion");
const char *const oversizedKey = "oversized";

} // namespace

UpdateChecker::UpdateChecker(UpdateUserDriver *driver, QObject *parent)
    : QObject(parent), driver_(driver), feedUrl_(configuredFeedUrl()),
      currentVersion_(QCoreApplication::applicationVersion()),
      downloadFolder_(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)) {
    daily_.setInterval(checkIntervalMs);
    connect(&daily_, &QTimer::timeout, this, &UpdateChecker::checkInBackground);
}

UpdateChecker::~UpdateChecker() {
    // A session cut short by the end of the process ends quietly: nothing may
    // reach the driver from here on.
    if (session_) {
        if (session_->feed)
            session_->feed->disconnect(this);
        // The download is a child of this object, and children are deleted only after members such
        // as network_ are gone. Deleting it here lets its cancel() run while the network manager
        // still exists.
        delete session_->download;
    }
}

QUrl UpdateChecker::configuredFeedUrl() {
    const QString setting = QSettings().value(QStringLiteral("updateFeedURL")).toString();
    return QUrl(setting.isEmpty() ? QStringLiteral(TAMBERLODE_UPDATE_FEED) : setting);
}

QString UpdateChecker::skippedVersion() {
    return QSettings().value(skippedKey).toString();
}

bool UpdateChecker::start(QString *error) {
    if (feedUrl_.isEmpty())
        return true;
    if (!UpdateFeed::isHttps(feedUrl_)) {
        if (error)
            *error = QStringLiteral("the update feed address is not https: ") +
                     feedUrl_.toDisplayString();
        return false;
    }
    // The setting has three states: absent means the user has not been asked, true starts the
    // schedule, and false leaves it off without counting as an error.
    const QVariant agreed = QSettings().value(automaticKey);
    if (agreed.isValid()) {
        if (agreed.toBool())
            scheduleChecks();
        return true;
    }
    // The driver may answer after this object is gone. Such an answer is not stored, so the
    // question comes up again at the next start.
    QPointer<UpdateChecker> self(this);
    driver_->requestPermission([self](bool allowed) {
        if (!self)
            return;
        QSettings().setValue(automaticKey, allowed);
        if (allowed)
            self->scheduleChecks();
    });
    return true;
}

void UpdateChecker::scheduleChecks() {
    // A second call neither restarts the daily interval nor adds another immediate check.
    if (daily_.isActive())
        return;
    daily_.start();
    // The first check waits for the event loop, so it does not run inside start() or the
    // permission callback.
    QTimer::singleShot(0, this, &UpdateChecker::checkInBackground);
}

void UpdateChecker::checkForUpdates() {
    check(true);
}

void UpdateChecker::checkInBackground() {
    check(false);
}

UpdateReply UpdateChecker::replyFor(std::function<void(UpdateChoice)> then) {
    QPointer<UpdateChecker> self(this);
    // A session must be open here. Its id is kept by value, so an answer meant for session 4 is
    // dropped once session 4 has closed, even if session 5 is open by then.
    const quint64 id = session_->id;
    // Queued: a reply may be answered while its driver is still in a callback.
    return UpdateReply([self, id, then = std::move(then)](UpdateChoice choice) {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, id, then, choice] {
                if (self && self->session_ && self->session_->id == id)
                    then(choice);
            },
            Qt::QueuedConnection);
    });
}

void UpdateChecker::check(bool userInitiated) {
    if (session_) {
        if (userInitiated)
            driver_->showUpdateInFocus();
        return;
    }
    if (feedUrl_.isEmpty()) {
        if (userInitiated) {
            // Even this short error opens a session, because replyFor() needs an id and the user's
            // answer has to find a session to end.
            session_ = Session{nextSession_++, true, {}, {}, {}};
            driver_->showUpdaterError({UpdateError::Kind::noFeed, {}},
                                      replyFor([this](UpdateChoice) { endSession(); }));
        }
        return;
    }
    session_ = Session{nextSession_++, userInitiated, {}, {}, {}};
    // Tested here as well as in start(), since setFeedUrl() can change the address later and a
    // check on request does not need start().
    if (!UpdateFeed::isHttps(feedUrl_))
        return fail(
            {UpdateError::Kind::insecure,
             QStringLiteral("the feed address is not https: ") + feedUrl_.toDisplayString()});

    QNetworkRequest request(feedUrl_);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    // Redirects from https may lead only to https, so the test above holds for the whole chain.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(timeoutMs_);
    QNetworkReply *reply = network_.get(request);
    session_->feed = reply;
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 got, qint64 total) {
        // Both figures are tested: `total` stops a reply that announces too much at once, and
        // `got` stops one that announces no length.
        if (got > UpdateFeed::maximumSize || total > UpdateFeed::maximumSize) {
            // Marked before abort(), which emits finished() at once and so runs feedArrived()
            // before returning.
            reply->setProperty(oversizedKey, true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { feedArrived(reply); });
    if (userInitiated) {
        driver_->showUserInitiatedCheck([this, id = session_->id] {
            if (session_ && session_->id == id && session_->feed) {
                // Disconnected first, because abort() emits finished() and feedArrived() would
                // report the user's own cancel as a network error.
                session_->feed->disconnect(this);
                session_->feed->abort();
                endSession();
            }
        });
    }
}

void UpdateChecker::feedArrived(QNetworkReply *reply) {
    reply->deleteLater();
    // Looked at before error(): the abort also sets a network error, which would hide the real
    // reason.
    if (reply->property(oversizedKey).toBool())
        return fail({UpdateError::Kind::invalidFeed, QStringLiteral("the feed is too large")});
    const QByteArray body = reply->readAll();
    if (reply->error() != QNetworkReply::NoError)
        return fail({UpdateError::Kind::network, reply->errorString()});
    QString reason;
    const std::optional<UpdateItem> item = UpdateFeed::parse(body, &reason);
    if (!item)
        return fail({UpdateError::Kind::invalidFeed, reason});
    const bool newer = UpdateFeed::compareVersions(item->version, currentVersion_) > 0;
    // Only the exact version skipped is passed over, and only in scheduled checks. After skipping
    // 2.1, a check on request still offers 2.1, and a scheduled one offers 2.2.
    const bool skipped = !session_->userInitiated && item->version == skippedVersion();
    if (!newer || skipped) {
        if (!session_->userInitiated)
            return endSession();
        return driver_->showUpdateNotFound(replyFor([this](UpdateChoice) { endSession(); }));
    }
    session_->item = *item;
    driver_->showUpdateFound(*item, UpdateState{session_->userInitiated},
                             replyFor([this](UpdateChoice choice) { answered(choice); }));
}

void UpdateChecker::answered(UpdateChoice choice) {
    if (choice == UpdateChoice::skip)
        QSettings().setValue(skippedKey, session_->item.version);
    // An information-only item has no download address or digest, because the feed parser does not
    // read them for it, so choosing install just ends the session.
    if (choice == UpdateChoice::install && !session_->item.informationOnly)
        return startDownload();
    endSession();
}

void UpdateChecker::startDownload() {
    auto *download =
        new UpdateDownload(&network_, session_->item, downloadFolder_, timeoutMs_, this);
    session_->download = download;
    connect(download, &UpdateDownload::expectedLength, this,
            [this](qint64 bytes) { driver_->showDownloadExpectedLength(bytes); });
    connect(download, &UpdateDownload::received, this,
            [this](qint64 bytes) { driver_->showDownloadReceived(bytes); });
    connect(download, &UpdateDownload::finished, this, &UpdateChecker::downloaded);
    connect(download, &UpdateDownload::failed, this, &UpdateChecker::fail);
    // The driver hears of the download before start() is called, since start() can emit failed()
    // or expectedLength() before it returns.
    driver_->showDownloadStarted([this, id = session_->id] {
        if (session_ && session_->id == id && session_->download) {
            session_->download->cancel();
            endSession();
        }
    });
    download->start();
}

void UpdateChecker::downloaded(const QString &path) {
    driver_->showExtractionStarted();
    // Nothing is unpacked, so the extraction step is reported as complete at once.
    driver_->showExtractionProgress(1.0);
    driver_->showReadyToInstall(path, replyFor([this, path](UpdateChoice choice) {
                                    if (choice == UpdateChoice::install)
                                        Desktop::reveal(path, this);
                                    endSession();
                                }));
}

void UpdateChecker::fail(const UpdateError &error) {
    qCWarning(updates).noquote() << "update check failed:" << error.detail;
    // A check of its own accord stays quiet; the next one may succeed.
    if (!session_->userInitiated && !session_->download)
        return endSession();
    driver_->showUpdaterError(error, replyFor([this](UpdateChoice) { endSession(); }));
}

void UpdateChecker::endSession() {
    // Deleted later rather than now, because the driver may cancel from inside a callback that one
    // of the download's own signals set off.
    if (session_ && session_->download)
        session_->download->deleteLater();
    // Cleared before the driver is told, so a check started from within the dismissal opens a new
    // session instead of being turned away.
    session_.reset();
    driver_->dismissUpdateInstallation();
}

} // namespace tamberlode
