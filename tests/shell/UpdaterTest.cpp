/*
 * Drives the updater against a local HTTPS server and checks which outcome reaches the alert
 * handler, the updater's own window or the request log. A test sets Probed::status, calls start()
 * to listen and set the feed address, triggers a check and then lets the event loop run until the
 * expected state appears. HEAD requests in the log come from the probe, while a GET shows that the
 * updater went on to read the feed itself. Windows are closed after each test, so updaterWindow()
 * can't find a dialog left by an earlier one.
 */
#include "TamberlodeApp/shell/Updater.h"
#include "Platform/Update/UpdateStandardDriver.h"
#include "UpdateBanner/UpdateBannerController.h"
#include "tests/TestRegistry.h"
#include "tests/support/LocalHttpsServer.h"
#include "tests/support/PrivateSettings.h"

#include <QApplication>
#include <QSettings>
#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::testing;

// Needed so that the data table can hold a FeedCheck and QFETCH can take it out again.
Q_DECLARE_METATYPE(FeedCheck)

namespace {

struct Alert {
    QString title;
    QString message;
};

// An updater whose feed is a local server answering HEAD with `status`.
struct Probed {
    // The handler reads this through `this` at each request, so a test may set it after
    // construction, and a Probed must stay where it was built.
    int status = 200;
    LocalHttpsServer server{[this](const HttpRequest &request) {
        if (request.path == "/redirect")
            return HttpResponse{301, {}, {{"Location", "/feed.json"}}};
        // The last field is `answers`: the connection stays open without a reply, and only the
        // probe's timeout ends the wait.
        if (request.path == "/silent")
            return HttpResponse{200, {}, {}, false};
        // GET gets the feed whatever `status` says, so a server that refuses HEAD with 405 can
        // still deliver it.
        if (request.method == "GET")
            return HttpResponse{200, R"({"version":"0.1","informationOnly":true})", {}};
        return HttpResponse{status, {}, {}};
    }};
    Updater updater;
    QList<Alert> alerts;

    bool start(const QString &path = "/feed.json") {
        updater.setAlertHandler([this](const QString &t, const QString &m) {
            alerts << Alert{t, m};
        });
        // Far beyond a first TLS handshake on a loaded machine, which can
        // take longer than a few tenths of a second with the sanitizers.
        updater.setProbeTimeout(3000);
        // Listening comes before setFeedUrl() because url() contains the port, which is known only
        // once the server listens.
        if (!server.listen())
            return false;
        updater.controller()->updater()->setFeedUrl(server.url(path));
        return true;
    }
    int count(const QByteArray &method) const {
        return int(std::count_if(server.requests().begin(), server.requests().end(),
                                 [&](const HttpRequest &r) { return r.method == method; }));
    }
};

QWidget *updaterWindow() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && UpdateStandardDriver::isUpdaterWindow(w))
            return w;
    return nullptr;
}

} // namespace

class UpdaterTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // A failure here makes Qt Test skip all the test functions of the class.
        QVERIFY(settings.isValid());
        QApplication::setApplicationDisplayName("Tamberlode");
        // This version appears in the up-to-date message and is above the 0.1 that the local feed
        // offers.
        QApplication::setApplicationVersion("1.0");
    }
    void cleanup() {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
    }

    void probeOutcomes_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<FeedCheck>("outcome");
        // 405 and 501 say that the server won't do HEAD, not that the feed is gone, so they count
        // as present.
        for (int status : {200, 204, 405, 501})
            QTest::addRow("%d", status) << "/feed.json" << status << FeedCheck::present;
        for (int status : {404, 410})
            QTest::addRow("%d", status) << "/feed.json" << status << FeedCheck::missing;
        for (int status : {500, 503})
            QTest::addRow("%d", status) << "/feed.json" << status << FeedCheck::failed;
        // The outcome is that of the redirect's target, /feed.json, which answers 200.
        QTest::newRow("301 to 200") << "/redirect" << 200 << FeedCheck::present;
        QTest::newRow("never answers") << "/silent" << 200 << FeedCheck::failed;
    }
    void probeOutcomes() {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(FeedCheck, outcome);
        Probed p;
        p.status = status;
        QVERIFY2(p.start(), qPrintable(p.server.error()));
        std::optional<FeedCheck> found;
        p.updater.probe(p.server.url(path), [&](FeedCheck c) { found = c; });
        // QTRY_VERIFY waits five seconds by default, which leaves room for the 3000 ms probe
        // timeout in the silent row.
        QTRY_VERIFY(found);
        QCOMPARE(*found, outcome);
        // At least one, not exactly one, since following the redirect takes a further request.
        QVERIFY(p.count("HEAD") >= 1);
    }

    void plainHttpIsAFailedCheck() {
        Probed p;
        QVERIFY(p.start());
        QUrl http = p.server.url("/feed.json");
        http.setScheme("http");
        p.updater.controller()->updater()->setFeedUrl(http);
        // Must be set before the check starts; the test also fails if the warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not https"));
        p.updater.checkForUpdates();
        QTRY_COMPARE(p.alerts.size(), 1);
        QCOMPARE(p.alerts[0].title, "Couldn’t check for updates");
        QCOMPARE(p.alerts[0].message, "Check your internet connection and try again. Tamberlode "
                                      "also checks on its own about once a day.");
        QVERIFY(p.server.requests().isEmpty());
    }

    void missingFeedIsUpToDateOnce() {
        Probed p;
        p.status = 404;
        QVERIFY(p.start());
        p.updater.checkForUpdates();
        p.updater.checkForUpdates(); // chosen twice quickly: one request
        // Tested before the event loop runs again, so the answer can't have arrived yet.
        QVERIFY(p.updater.isChecking());
        QTRY_COMPARE(p.alerts.size(), 1);
        // QTRY_COMPARE returns at the first alert; this pause gives a second one time to show up.
        QTest::qWait(50);
        QCOMPARE(p.alerts.size(), 1);
        QCOMPARE(p.count("HEAD"), 1);
        QCOMPARE(p.alerts[0].title, "You’re up to date");
        QCOMPARE(p.alerts[0].message,
                 "Tamberlode 1.0 is the newest version. Tamberlode checks for updates on its own "
                 "and will let you know when there’s a new one.");
        QVERIFY(!p.updater.isChecking());
        QCOMPARE(p.count("GET"), 0); // the updater was not asked
    }

    void presentFeedLetsTheUpdaterCheck() {
        Probed p;
        p.status = 405;
        QVERIFY(p.start());
        p.updater.checkForUpdates();
        QTRY_COMPARE(p.count("GET"), 1);
        QTRY_VERIFY(updaterWindow()); // the updater's own dialog shows the outcome
        QVERIFY(p.alerts.isEmpty());
    }

    void withoutFeedTheUpdaterSaysWhy() {
        Updater updater;
        updater.controller()->updater()->setFeedUrl({});
        // QFAIL leaves only the lambda, but it still marks the running test as failed.
        updater.setAlertHandler([](const QString &, const QString &) { QFAIL("no alert"); });
        updater.checkForUpdates();
        // Nothing waits here: the check must be over and the window visible when checkForUpdates()
        // returns.
        QVERIFY(!updater.isChecking());
        QVERIFY(updaterWindow());
    }

    void appNameFallsBack() {
        const QString program = QApplication::applicationName();
        QApplication::setApplicationDisplayName(QString());
        QCOMPARE(Updater::appName(), program);
        // Put back because other tests compare alert texts that contain this name.
        QApplication::setApplicationDisplayName("Tamberlode");
    }

private:
    PrivateSettings settings;
};

TAMBERLODE_TEST(UpdaterTest)
#include "UpdaterTest.moc"
