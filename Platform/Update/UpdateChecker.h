#pragma once

#include "Platform/Update/UpdateDownload.h"
#include "Platform/Update/UpdateItem.h"
#include "Platform/Update/UpdateUserDriver.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <optional>

class QNetworkReply;

namespace tamberlode {

// Checks the update feed on a schedule and on request, and takes a found
// update through its one session: offer, download into the download folder
// with its SHA-256 checked, and showing the file in its folder. Everything it
// shows goes through the user driver. It never runs or unpacks a download: a
// package manager owns the installed program.
class UpdateChecker : public QObject {
    Q_OBJECT

public:
    explicit UpdateChecker(UpdateUserDriver *driver, QObject *parent = nullptr);
    ~UpdateChecker() override;

    // The feed address this build was given (setting "updateFeedURL", else the
    // build's constant); empty in builds without one, which check nothing.
    static QUrl configuredFeedUrl();

    QUrl feedUrl() const { return feedUrl_; }
    void setFeedUrl(const QUrl &url) { feedUrl_ = url; }
    // Defaults to the application's version.
    void setCurrentVersion(const QString &version) { currentVersion_ = version; }
    // Defaults to the user's download folder.
    void setDownloadFolder(const QString &folder) { downloadFolder_ = folder; }
    void setTransferTimeout(int ms) { timeoutMs_ = ms; }

    // Starts the schedule: with the user's agreement, a check now and then
    // daily. A feed address that is not https cannot start (the reason goes
    // to `error`); without a feed address nothing is scheduled.
    bool start(QString *error = nullptr);
    // The user asked: the driver shows every outcome.
    void checkForUpdates();
    // A scheduled check: only a found update is shown.
    void checkInBackground();

    bool sessionInProgress() const { return session_.has_value(); }
    // The version the user chose to skip; scheduled checks pass over it.
    static QString skippedVersion();

    static constexpr int checkIntervalMs = 24 * 60 * 60 * 1000;

private:
    struct Session {
        quint64 id = 0;
        bool userInitiated = false;
        UpdateItem item;
        QPointer<QNetworkReply> feed;
        QPointer<UpdateDownload> download;
    };

    void check(bool userInitiated);
    void feedArrived(QNetworkReply *reply);
    void answered(UpdateChoice choice);
    void startDownload();
    void downloaded(const QString &path);
    void fail(const UpdateError &error);
    void endSession();
    void scheduleChecks();
    // A reply whose answer reaches this checker on the next turn, and only
    // while the same session is open.
    UpdateReply replyFor(std::function<void(UpdateChoice)> then);

    UpdateUserDriver *driver_;
    QNetworkAccessManager network_;
    QUrl feedUrl_;
    QString currentVersion_;
    QString downloadFolder_;
    int timeoutMs_ = 30000;
    QTimer daily_;
    std::optional<Session> session_;
    quint64 nextSession_ = 1;
};

} // namespace tamberlode
