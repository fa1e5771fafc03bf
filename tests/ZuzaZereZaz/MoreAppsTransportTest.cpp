#include "ZuzaZereZaz/MoreAppsLoader.h"
#include "tests/TestRegistry.h"
#include "tests/ZuzaZereZaz/FeedFixtures.h"
#include "tests/support/LocalHttpsServer.h"

#include <QSslSocket>
#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::testing;
using namespace std::chrono_literals;

namespace {

// Long enough that only the rule under test can end a transfer: a transport
// without that rule hangs.
const MoreAppsNetwork::Limits patient{1h, 1h, 262144};

std::optional<MoreAppsResponse> get(const QUrl &url,
                                    MoreAppsNetwork::Limits limits = patient) {
    return MoreAppsNetwork::transport(limits)(QNetworkRequest(url));
}

} // namespace

// The network transport against https servers on 127.0.0.1 that this test
// starts; nothing else is contacted.
class MoreAppsTransportTest : public QObject {
    Q_OBJECT

    LocalHttpsServer *server_ = nullptr;

private slots:
    void init() {
        server_ = new LocalHttpsServer(this);
        QVERIFY(server_->start());
    }
    void cleanup() { delete server_; }

    void loadsAFeedWithExactHeaders() {
        const QByteArray feed = feedJson(sampleApps(2));
        server_->setHandler([&](const LocalHttpsServer::Request &request, QSslSocket *socket) {
            if (request.hasHeader("If-None-Match"))
                LocalHttpsServer::reply(socket, 304, {}, {});
            else
                LocalHttpsServer::reply(
                    socket, 200,
                    {{"ETag", "\"v1\""}, {"Last-Modified", "Tue, 15 Dec 2026 08:00:00 GMT"}}, feed);
        });
        QTemporaryDir folder;
        QDateTime now(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC);
        MoreAppsLoader loader{{{server_->url("/feed.json"), 200}},
                              folder.path(),
                              {},
                              [&] { return now; },
                              MoreAppsNetwork::transport(patient)};
        QCOMPARE(loader.load()->apps, sampleApps(2));
        QCOMPARE(server_->requests().size(), 1);
        const LocalHttpsServer::Request first = server_->requests().first();
        QCOMPARE(first.method, "GET");
        QCOMPARE(first.target, "/feed.json");
        QCOMPARE(first.header("Accept"), "application/json");
        QVERIFY(!first.hasHeader("If-None-Match"));
        QVERIFY(!first.hasHeader("If-Modified-Since"));

        now = now.addDays(1);
        QCOMPARE(loader.load(), std::nullopt);
        QCOMPARE(server_->requests().size(), 2);
        const LocalHttpsServer::Request second = server_->requests().last();
        QCOMPARE(second.header("If-None-Match"), "\"v1\"");
        QCOMPARE(second.header("If-Modified-Since"), "Tue, 15 Dec 2026 08:00:00 GMT");
        QCOMPARE(loader.cachedFeed()->apps, sampleApps(2));
    }

    void redirects_data() {
        QTest::addColumn<QString>("target"); // %1 the server's port, %2 another server's
        QTest::addColumn<bool>("followed");
        QTest::newRow("same host and port") << "https://127.0.0.1:%1/feed.json" << true;
        QTest::newRow("another host") << "https://localhost:%1/feed.json" << false;
        QTest::newRow("plain http") << "http://127.0.0.1:%1/feed.json" << false;
        QTest::newRow("another port") << "https://127.0.0.1:%2/feed.json" << false;
    }
    void redirects() {
        QFETCH(QString, target);
        QFETCH(bool, followed);
        LocalHttpsServer other;
        QVERIFY(other.start());
        const QByteArray location = target.replace("%1", QString::number(server_->port()))
                                        .replace("%2", QString::number(other.port()))
                                        .toLatin1();
        const auto answer = [&](const LocalHttpsServer::Request &request, QSslSocket *socket) {
            if (request.target == "/start")
                LocalHttpsServer::reply(socket, 302, {{"Location", location}}, {});
            else
                LocalHttpsServer::reply(socket, 200, {}, feedJson(sampleApps(1)));
        };
        server_->setHandler(answer);
        other.setHandler(answer);
        const std::optional<MoreAppsResponse> response = get(server_->url("/start"));
        QCOMPARE(response.has_value(), followed);
        // A refused redirect is not even tried.
        QCOMPARE(server_->connections(), followed ? 2 : 1);
        QCOMPARE(other.connections(), 0);
        if (followed) {
            QCOMPARE(response->status, 200);
            QCOMPARE(response->url, server_->url("/feed.json"));
        }
    }

    // The server sends more than the limit and then waits with the
    // connection open: only a transfer that stops reading can end.
    void stopsReadingPastTheLimit() {
        server_->setHandler([](const LocalHttpsServer::Request &, QSslSocket *socket) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 307200\r\n\r\n");
            socket->write(QByteArray(270 * 1024, ' '));
        });
        QCOMPARE(get(server_->url("/feed.json")), std::nullopt);
        QTRY_COMPARE(server_->clientDisconnects(), 1);
    }

    void timesOut_data() {
        QTest::addColumn<bool>("dribble");
        QTest::addColumn<MoreAppsNetwork::Limits>("limits");
        QTest::newRow("silent server") << false << MoreAppsNetwork::Limits{300ms, 120s, 262144};
        QTest::newRow("whole transfer too slow")
            << true << MoreAppsNetwork::Limits{2s, 500ms, 262144};
    }
    void timesOut() {
        QFETCH(bool, dribble);
        QFETCH(MoreAppsNetwork::Limits, limits);
        QTimer drip;
        server_->setHandler([&](const LocalHttpsServer::Request &, QSslSocket *socket) {
            if (!dribble)
                return;
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
            QObject::connect(&drip, &QTimer::timeout, socket, [socket] { socket->write(" "); });
            drip.start(100);
        });
        QCOMPARE(get(server_->url("/feed.json"), limits), std::nullopt);
        QCOMPARE(server_->requests().size(), 1);
    }

    // The cookie set on the way is not sent on, not even within one transfer.
    void sendsNoCookies() {
        server_->setHandler([](const LocalHttpsServer::Request &request, QSslSocket *socket) {
            const LocalHttpsServer::Headers cookie{{"Set-Cookie", "session=1; Path=/"}};
            if (request.target == "/start")
                LocalHttpsServer::reply(socket, 302, cookie + LocalHttpsServer::Headers{{"Location", "/feed.json"}}, {});
            else
                LocalHttpsServer::reply(socket, 200, cookie, "{}");
        });
        const MoreAppsTransport transport = MoreAppsNetwork::transport(patient);
        QVERIFY(transport(QNetworkRequest(server_->url("/start"))));
        QVERIFY(transport(QNetworkRequest(server_->url("/start"))));
        QCOMPARE(server_->requests().size(), 4);
        for (const LocalHttpsServer::Request &request : server_->requests())
            QVERIFY(!request.hasHeader("Cookie"));
    }

    void refusesPlainHttp() {
        QUrl url = server_->url("/feed.json");
        url.setScheme("http");
        QCOMPARE(get(url), std::nullopt);
        QCOMPARE(server_->requests().size(), 0);
    }
};

TAMBERLODE_TEST(MoreAppsTransportTest)
#include "MoreAppsTransportTest.moc"
