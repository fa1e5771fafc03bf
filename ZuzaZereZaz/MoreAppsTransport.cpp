/*
 * Turns a request into a blocking GET that ends in a response or in nothing. transport() stores
 * the limits in a callable, and each call runs perform() with its own manager, timer and event
 * loop, so calls share no state. A bad redirect, a body over the limit, the total time-out and the
 * application's quit all go through one refusal, which aborts the reply and so ends the loop.
 * perform() does not ask allowed(); that is up to the caller.
 */
#include "ZuzaZereZaz/MoreAppsTransport.h"

#include "ZuzaZereZaz/MoreAppsHosts.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace tamberlode::MoreAppsNetwork {

namespace {

// Errors below 200 are the transport's own (refused, closed, timed out,
// aborted, TLS); above them QNetworkReply reports HTTP statuses, which are
// answers all the same.
bool isTransportError(QNetworkReply::NetworkError error) {
    // A 404 arrives as ContentNotFoundError, above the boundary, and counts as an answer; a
    // refused connection lies below it and does not.
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

std::optional<MoreAppsResponse> perform(QNetworkRequest request, const Limits &limits) {
    if (request.url().scheme() != u"https")
        return std::nullopt;
    request.setTransferTimeout(int(limits.request.count()));
    // Under this policy the reply waits at each redirect until redirectAllowed is emitted, so
    // nothing is sent to the target before its origin is checked.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    // Declared before the manager, so they outlive the reply it owns.
    QByteArray body;
    bool refused = false;
    QNetworkReply *reply = nullptr;
    // Captures `reply` by reference while it is still null, so it must not run before get() has
    // set it. The abort makes the reply emit finished, which quits the loop.
    const auto refuse = [&] {
        refused = true;
        reply->abort();
    };
    QNetworkAccessManager manager;
    reply = manager.get(request);
    // Qt buffers no more than this ahead of our reads.
    reply->setReadBufferSize(64 * 1024);
    QObject::connect(reply, &QNetworkReply::redirected, reply, [&](const QUrl &target) {
        if (isSameOrigin(request.url(), target))
            emit reply->redirectAllowed();
        else
            refuse();
    });
    QObject::connect(reply, &QIODevice::readyRead, reply, [&] {
        body += reply->readAll();
        if (body.size() > limits.maxBytes)
            refuse();
    });
    QTimer total;
    total.setSingleShot(true);
    // With the reply as context, the refusal runs in the thread that waits here, even when the
    // quit is signalled from another one.
    QObject::connect(&total, &QTimer::timeout, reply, refuse);
    if (const QCoreApplication *app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, reply, refuse);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The transfer timeout starts again whenever bytes move. A server sending one byte every 4
    // seconds would never meet the default 5, but this timer ends it at 10.
    total.start(limits.total);
    // finished is not emitted twice, so waiting on a reply that has already ended would leave
    // nothing to quit the loop.
    if (!reply->isFinished())
        loop.exec();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (refused || isTransportError(reply->error()) || !status.isValid())
        return std::nullopt;
    // Takes what was still buffered at the end, so the size has to be checked again.
    body += reply->readAll();
    if (body.size() > limits.maxBytes)
        return std::nullopt;
    return MoreAppsResponse{reply->url(), status.toInt(), reply->rawHeaderPairs(), body};
}

} // namespace

bool allowed() {
    return !isReservedHost(MoreAppsHosts::maker());
}

bool isReservedHost(const QString &host) {
    const QString name = host.toLower();
    for (const QLatin1StringView reserved :
         {QLatin1StringView("example"), QLatin1StringView("test"), QLatin1StringView("invalid"),
          QLatin1StringView("localhost")}) {
        // The dot keeps the match to whole labels: "shop.test" is reserved, "contest" is not.
        if (name == reserved || name.endsWith(u'.' + reserved))
            return true;
    }
    return false;
}

bool isSameOrigin(const QUrl &from, const QUrl &to) {
    // 443 stands in for a port left out, so an address with ":443" and one without it compare
    // equal.
    return to.scheme() == u"https" && to.host().toLower() == from.host().toLower() &&
           to.port(443) == from.port(443);
}

MoreAppsTransport transport(Limits limits) {
    return [limits](const QNetworkRequest &request) { return perform(request, limits); };
}

} // namespace tamberlode::MoreAppsNetwork
