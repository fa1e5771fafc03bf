/*
 * Runs the real network transport against local https servers, for the rules a scripted transport
 * cannot show: which redirects are followed, when a transfer is cut off, that cookies are not sent
 * back and that plain http is refused. A server's handler makes the answers; the test then looks
 * at the transport's result, which is empty when it gave up, and at the requests or connections
 * the server counted. The first test puts the loader on top, so conditional requests cross a real
 * connection. The check of reserved host names needs no server.
 */
#include "ZuzaZereZaz/MoreAppsLoader.h"
#include "tests/TestRegistry.h"
#include "tests/ZuzaZereZaz/FeedFixtures.h"
#include "tests/support/LocalHttpsServer.h"

#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::testing;
using namespace std::chrono_literals;

namespace {

// Long enough that only the rule under test can end a transfer: a transport
// without that rule hangs.
const MoreAppsNetwork::Limits patient{1h, 1h, 262144};

// Makes a new transport for each call, so nothing carries over between two calls. sendsNoCookies
// keeps one transport for that very reason.
std::optional<MoreAppsResponse> get(const QUrl &url, MoreAppsNetwork::Limits limits = patient) {
    return MoreAppsNetwork::transport(limits)(QNetworkRequest(url));
}

} // namespace

// The network transport against https servers on 127.0.0.1 that this test
// starts; nothing else is contacted.
class MoreAppsTransportTest : public QObject {
    Q_OBJECT

private slots:
    void loadsAFeedWithExactHeaders() {
        const QByteArray feed = feedJson(sampleApps(2));
        // The 304 is given only to a conditional request, so the second load sees one only if the
        // loader sent back the stored ETag.
        LocalHttpsServer server([&](const HttpRequest &request) {
            if (request.header("If-None-Match"))
                return HttpResponse{304, {}, {}};
            return HttpResponse{
                200,
                feed,
                {{"ETag", "\"v1\""}, {"Last-Modified", "Tue, 15 Dec 2026 08:00:00 GMT"}}};
        });
        QVERIFY2(server.listen(), qPrintable(server.error()));
        QTemporaryDir folder;
        QDateTime now(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC);
        MoreAppsLoader loader{{{server.url("/feed.json"), 200}},
                              folder.path(),
                              {},
                              [&] { return now; },
                              MoreAppsNetwork::transport(patient)};
        QCOMPARE(loader.load()->apps, sampleApps(2));
        QCOMPARE(server.requests().size(), 1);
        const HttpRequest first = server.requests().first();
        QCOMPARE(first.method, "GET");
        QCOMPARE(first.path, "/feed.json");
        QCOMPARE(first.header("Accept"), "application/json");
        QCOMPARE(first.header("If-None-Match"), std::nullopt);
        QCOMPARE(first.header("If-Modified-Since"), std::nullopt);

        // The loader's clock reads this variable by reference, so the change makes a check due
        // again.
        now = now.addDays(1);
        QCOMPARE(loader.load(), std::nullopt);
        QCOMPARE(server.requests().size(), 2);
        const HttpRequest second = server.requests().last();
        QCOMPARE(second.header("If-None-Match"), "\"v1\"");
        QCOMPARE(second.header("If-Modified-Since"), "Tue, 15 Dec 2026 08:00:00 GMT");
        // The 304 brought no body; the apps still come from the file the first load wrote.
        QCOMPARE(loader.cachedFeed()->apps, sampleApps(2));
    }

    void redirects_data() {
        QTest::addColumn<QString>("target"); // %1 the server's port, %2 another server's
        QTest::addColumn<bool>("followed");
        QTest::newRow("same host and port") << "https://127.0.0.1:%1/feed.json" << true;
        // Both names lead to this machine, so the row differs from the first in the host name
        // alone.
        QTest::newRow("another host") << "https://localhost:%1/feed.json" << false;
        QTest::newRow("plain http") << "http://127.0.0.1:%1/feed.json" << false;
        QTest::newRow("another port") << "https://127.0.0.1:%2/feed.json" << false;
    }
    void redirects() {
        QFETCH(QString, target);
        QFETCH(bool, followed);
        QByteArray location;
        const auto answer = [&](const HttpRequest &request) {
            if (request.path == "/start")
                return HttpResponse{302, {}, {{"Location", location}}};
            return HttpResponse{200, feedJson(sampleApps(1)), {}};
        };
        LocalHttpsServer server(answer);
        LocalHttpsServer other(answer);
        QVERIFY(server.listen() && other.listen());
        // The ports are asked for once both servers listen. The handler holds location by
        // reference and so sees the value set here.
        location = target.replace("%1", QString::number(server.url("/").port()))
                       .replace("%2", QString::number(other.url("/").port()))
                       .toLatin1();
        const std::optional<MoreAppsResponse> response = get(server.url("/start"));
        QCOMPARE(response.has_value(), followed);
        // Holds in every row, also the one that points at this server: a refused target is not
        // even connected to.
        QCOMPARE(other.connections(), 0);
        if (followed) {
            // One request for /start and one for the target of the redirect.
            QCOMPARE(server.requests().size(), 2);
            QCOMPARE(response->status, 200);
            QCOMPARE(response->url, server.url("/feed.json"));
        } else {
            // A refused redirect is not even tried. (A followed one may take
            // more than one connection: Qt retries on a closed one.)
            QCOMPARE(server.connections(), 1);
        }
    }

    // More than the limit arrives and the server then waits with the
    // connection open: only a transfer that stops reading returns.
    void stopsReadingPastTheLimit() {
        LocalHttpsServer server([](const HttpRequest &) {
            // The body is 276,480 bytes: over the limit of 262,144, yet short of the 307,200
            // announced, so the transfer cannot pass for complete.
            return HttpResponse{
                200, QByteArray(270 * 1024, ' '), {{"Content-Length", "307200"}}, true, true};
        });
        QVERIFY(server.listen());
        QCOMPARE(get(server.url("/feed.json")), std::nullopt);
    }

    // The limits leave room for the TLS handshake, which a loaded machine
    // can take more than a few tenths of a second over.
    void timesOut_data() {
        QTest::addColumn<MoreAppsNetwork::Limits>("limits");
        // The first limit is for a stalled transfer and the second for its whole length. The other
        // one is an hour in each row, so only the rule named can end the wait.
        QTest::newRow("nothing moves for the request time-out")
            << MoreAppsNetwork::Limits{2s, 1h, 262144};
        QTest::newRow("the whole transfer takes too long")
            << MoreAppsNetwork::Limits{1h, 2s, 262144};
    }
    void timesOut() {
        QFETCH(MoreAppsNetwork::Limits, limits);
        LocalHttpsServer silent([](const HttpRequest &) {
            return HttpResponse{200, {}, {}, false};
        });
        QVERIFY(silent.listen());
        QCOMPARE(get(silent.url("/feed.json"), limits), std::nullopt);
        // The request did arrive, so the time ran out while waiting for the answer and not during
        // the handshake.
        QCOMPARE(silent.requests().size(), 1);
    }

    // A cookie set on the way is not sent on, not even within one transfer.
    void sendsNoCookies() {
        LocalHttpsServer server([](const HttpRequest &request) {
            // Sent with the redirect and with the final answer, and valid for all paths, so a kept
            // cookie would show in the very next request.
            const QPair<QByteArray, QByteArray> cookie{"Set-Cookie", "session=1; Path=/"};
            if (request.path == "/start")
                return HttpResponse{302, {}, {cookie, {"Location", "/feed.json"}}};
            return HttpResponse{200, "{}", {cookie}};
        });
        QVERIFY(server.listen());
        const MoreAppsTransport transport = MoreAppsNetwork::transport(patient);
        // The same transport is used twice, so a cookie kept from the first transfer would show in
        // the second.
        QVERIFY(transport(QNetworkRequest(server.url("/start"))));
        QVERIFY(transport(QNetworkRequest(server.url("/start"))));
        // Two transfers of two requests each. The count also ensures that the loop below has
        // requests to look at.
        QCOMPARE(server.requests().size(), 4);
        for (const HttpRequest &request : server.requests())
            QCOMPARE(request.header("Cookie"), std::nullopt);
    }

    void reservedHosts_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("reserved");
        QTest::newRow("the maker's placeholder") << "kestrelwyn.example" << true;
        // Letter case is ignored, and a reserved name counts without a dot before it.
        QTest::newRow("bare, in capitals") << "EXAMPLE" << true;
        QTest::newRow("test") << "feeds.test" << true;
        QTest::newRow("invalid") << "a.b.invalid" << true;
        QTest::newRow("localhost") << "localhost" << true;
        QTest::newRow("a real name") << "kestrelwyn.com" << false;
        // Only the last label decides: this host ends in "com". The next row ends in the right
        // letters, but they are not a label of their own.
        QTest::newRow("a real name with example in it") << "example.com" << false;
        QTest::newRow("no dot before it") << "notexample" << false;
    }
    void reservedHosts() {
        QFETCH(QString, host);
        QFETCH(bool, reserved);
        QCOMPARE(MoreAppsNetwork::isReservedHost(host), reserved);
    }

    void refusesPlainHttp() {
        LocalHttpsServer server([](const HttpRequest &) { return HttpResponse{}; });
        QVERIFY(server.listen());
        // Only the scheme changes, so an attempt would reach this server. Zero connections show
        // that the refusal comes before any contact.
        QUrl url = server.url("/feed.json");
        url.setScheme("http");
        QCOMPARE(get(url), std::nullopt);
        QCOMPARE(server.connections(), 0);
    }
};

TAMBERLODE_TEST(MoreAppsTransportTest)
#include "MoreAppsTransportTest.moc"
