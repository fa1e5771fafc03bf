/*
 * Puts a light look at the feed in front of the updater's own check. checkForUpdates sends the
 * feed address to probe, classify turns the HTTP status into a FeedCheck, and report either starts
 * the updater's check or shows an alert. checking_ is true from the probe to the report and makes
 * further requests do nothing meanwhile, so whatever path probe takes has to end in its callback.
 */
#include "TamberlodeApp/shell/Updater.h"

#include "Platform/Texts/ModuleTexts.h"
#include "Platform/Update/UpdateFeed.h"
#include "UpdateBanner/UpdateBannerController.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QNetworkReply>
#include <QPointer>

namespace tamberlode {

namespace {

Q_LOGGING_CATEGORY(updateCheck, "tamberlode.updates")

} // namespace

Updater::Updater(QObject *parent)
    : QObject(parent), controller_(new UpdateBannerController(true, UpdateBanner::shared(), this)) {
}

Updater::~Updater() = default;

void Updater::checkForUpdates() {
    if (checking_)
        return;
    const QUrl feed = controller_->updater()->feedUrl();
    if (feed.isEmpty()) {
        // The updater's own dialog says where this copy's updates come from.
        controller_->checkForUpdates();
        // checking_ stays false on this path, as no report will follow to clear it.
        return;
    }
    checking_ = true;
    probe(feed, [this](FeedCheck check) { report(check); });
}

// A status not named here fails: 0, 403 and 500, but also a 302 left over when a redirect was not
// followed.
FeedCheck Updater::classify(int httpStatus) {
    if (httpStatus >= 200 && httpStatus <= 299)
        return FeedCheck::present;
    // A server that does not take HEAD still has the feed.
    if (httpStatus == 405 || httpStatus == 501)
        return FeedCheck::present;
    if (httpStatus == 404 || httpStatus == 410)
        return FeedCheck::missing;
    return FeedCheck::failed;
}

void Updater::probe(const QUrl &feed, std::function<void(FeedCheck)> done) {
    if (!UpdateFeed::isHttps(feed)) {
        qCWarning(updateCheck).noquote()
            << "the update feed address is not https:" << feed.toDisplayString();
        // Queued so that the callback runs after probe has returned, as it does on the network
        // path.
        QMetaObject::invokeMethod(
            this, [done] { done(FeedCheck::failed); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(feed);
    // A cached answer could report a feed that has since gone.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    // Follows redirects, but not from https to http, which would undo the check above.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // A server that never answers still ends in finished, without a status; toInt reads that as 0,
    // so the callback comes with a failure.
    request.setTransferTimeout(probeTimeoutMs_);
    QNetworkReply *reply = network_.head(request);
    connect(reply, &QNetworkReply::finished, this, [reply, done] {
        reply->deleteLater();
        // The status counts first: a 404 is also a network error to Qt.
        done(classify(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()));
    });
}

void Updater::report(FeedCheck check) {
    // Cleared before the switch because the alert's exec does not return until the user closes it.
    checking_ = false;
    switch (check) {
    case FeedCheck::present:
        controller_->checkForUpdates();
        break;
    case FeedCheck::missing:
        showAlert(QStringLiteral("You’re up to date"),
                  fillText(QStringLiteral("%@ %@ is the newest version. %@ checks for updates on "
                                          "its own and will let you know when there’s a new one."),
                           {appName(), appVersion(), appName()}));
        break;
    case FeedCheck::failed:
        showAlert(QStringLiteral("Couldn’t check for updates"),
                  fillText(QStringLiteral("Check your internet connection and try again. %@ also "
                                          "checks on its own about once a day."),
                           {appName()}));
        break;
    }
}

QString Updater::appName() {
    QString name = QGuiApplication::applicationDisplayName();
    if (name.isEmpty())
        name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("This app") : name;
}

QString Updater::appVersion() {
    return QCoreApplication::applicationVersion();
}

void Updater::showAlert(const QString &title, const QString &message) {
    if (alert_)
        return alert_(title, message);
    QMessageBox box(QMessageBox::Information, appName(), title, QMessageBox::Ok);
    // Left to itself, Qt guesses the format and could take a text with tags as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(message);
    box.exec();
}

} // namespace tamberlode
