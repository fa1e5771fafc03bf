#include "Platform/UpdateChecker.h"
#include "Platform/Desktop.h"
#include "Platform/UpdateFeed.h"
#include "Platform/UpdateStandardDriver.h"
#include "tests/TestRegistry.h"
#include "tests/support/LocalHttpsServer.h"
#include "tests/support/PrivateSettings.h"
#include "tests/support/RecordingUpdateDriver.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QLabel>
#include <QSettings>
#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::testing;

namespace {

const QByteArray payload = QByteArray("not a program, only bytes to check\n").repeated(200);

QByteArray feedFor(const QUrl &download, const QByteArray &sha256, const char *version = "2.0") {
    return "{\"version\":\"" + QByteArray(version) + "\",\"displayVersion\":\"" + version +
           "\",\"downloadURL\":\"" + download.toEncoded() + "\",\"sha256\":\"" + sha256.toHex() +
           "\",\"length\":" + QByteArray::number(payload.size()) + "}";
}

// The feed and the download, served from one local server.
struct Fixture {
    QByteArray feed;
    LocalHttpsServer server{[this](const HttpRequest &request) {
        if (request.path == "/feed.json")
            return HttpResponse{200, feed, {{"Content-Type", "application/json"}}};
        if (request.path == "/T-2.0.tar.xz")
            return HttpResponse{200, payload, {}};
        return HttpResponse{404, {}, {}};
    }};
    RecordingUpdateDriver driver;
    UpdateChecker checker{&driver};
    QTemporaryDir downloads;

    bool start(const QByteArray &sha256 = QCryptographicHash::hash(payload,
                                                                   QCryptographicHash::Sha256)) {
        if (!server.listen())
            return false;
        feed = feedFor(server.url("/T-2.0.tar.xz"), sha256);
        checker.setFeedUrl(server.url("/feed.json"));
        checker.setCurrentVersion("1.0");
        checker.setDownloadFolder(downloads.path());
        checker.setTransferTimeout(5000);
        return true;
    }
    int feedRequests() const {
        return int(std::count_if(server.requests().begin(), server.requests().end(),
                                 [](const HttpRequest &r) { return r.path == "/feed.json"; }));
    }
};

} // namespace

class UpdateCheckerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(settings.isValid()); }
    void init() { QSettings().clear(); }
    void cleanup() { Desktop::setRevealHandler({}); }

    void findsANewerVersion() {
        Fixture f;
        QVERIFY2(f.start(), qPrintable(f.server.error()));
        f.checker.checkForUpdates();
        QTRY_COMPARE(f.driver.calls, QStringList({"checking", "found"}));
        QCOMPARE(f.driver.item.version, "2.0");
        QVERIFY(f.driver.state.userInitiated);
        QVERIFY(f.checker.sessionInProgress());
        f.driver.reply.answer(UpdateChoice::dismiss);
        QTRY_COMPARE(f.driver.calls.last(), "dismissed");
        QVERIFY(!f.checker.sessionInProgress());
    }

    void sameVersionIsUpToDate() {
        Fixture f;
        QVERIFY(f.start());
        f.checker.setCurrentVersion("2.0.0");
        f.checker.checkInBackground();
        QTRY_COMPARE(f.driver.calls, QStringList({"dismissed"})); // a scheduled check stays quiet
        f.checker.checkForUpdates();
        QTRY_COMPARE(f.driver.calls, QStringList({"dismissed", "checking", "notFound"}));
    }

    void failedChecks_data() {
        QTest::addColumn<QByteArray>("feed");
        QTest::addColumn<bool>("plainHttp");
        QTest::addColumn<int>("kind");
        QTest::newRow("malformed")
            << QByteArray("{\"version\":") << false << int(UpdateError::Kind::invalidFeed);
        QTest::newRow("oversized") << QByteArray(UpdateFeed::maximumSize + 1, ' ') << false
                                   << int(UpdateError::Kind::invalidFeed);
        QTest::newRow("plain http") << QByteArray() << true << int(UpdateError::Kind::insecure);
    }
    void failedChecks() {
        QFETCH(QByteArray, feed);
        QFETCH(bool, plainHttp);
        QFETCH(int, kind);
        Fixture f;
        QVERIFY(f.start());
        f.feed = feed;
        if (plainHttp) {
            QUrl url = f.checker.feedUrl();
            url.setScheme("http");
            f.checker.setFeedUrl(url);
            QString why;
            QVERIFY(!f.checker.start(&why));
            QVERIFY(why.contains("https"));
        }
        f.checker.checkInBackground();
        QTRY_COMPARE(f.driver.calls, QStringList({"dismissed"}));
        f.checker.checkForUpdates();
        QTRY_COMPARE(f.driver.calls.last(), "error");
        QCOMPARE(int(f.driver.error.kind), kind);
        QCOMPARE(f.feedRequests(), plainHttp ? 0 : 2);
    }

    void droppedReplyEndsTheSession() {
        Fixture f;
        QVERIFY(f.start());
        f.checker.checkInBackground();
        QTRY_COMPARE(f.driver.calls, QStringList({"found"}));
        f.driver.reply.release();
        QTRY_COMPARE(f.driver.calls.last(), "dismissed");
        f.checker.checkInBackground();
        QTRY_COMPARE(f.driver.calls.size(), 3);
        QCOMPARE(f.feedRequests(), 2);
    }

    void skippedVersionIsPassedOverOnSchedule() {
        Fixture f;
        QVERIFY(f.start());
        f.checker.checkInBackground();
        QTRY_COMPARE(f.driver.calls, QStringList({"found"}));
        f.driver.reply.answer(UpdateChoice::skip);
        f.driver.reply.answer(UpdateChoice::install); // a second answer does nothing
        QTRY_COMPARE(f.driver.calls.last(), "dismissed");
        QCOMPARE(UpdateChecker::skippedVersion(), "2.0");
        f.checker.checkInBackground();
        QTRY_COMPARE(f.feedRequests(), 2);
        QTRY_COMPARE(f.driver.calls, QStringList({"found", "dismissed", "dismissed"}));
        f.checker.checkForUpdates(); // the user still sees it
        QTRY_COMPARE(f.driver.calls.last(), "found");
    }

    void userCheckDuringASessionFocusesIt() {
        Fixture f;
        QVERIFY(f.start());
        f.checker.checkInBackground();
        QTRY_COMPARE(f.driver.calls, QStringList({"found"}));
        f.checker.checkForUpdates();
        f.checker.checkInBackground();
        QCOMPARE(f.driver.calls, QStringList({"found", "focus"}));
        QCOMPARE(f.feedRequests(), 1);
    }

    void downloadsChecksAndReveals() {
        Fixture f;
        QVERIFY(f.start());
        QString revealed;
        Desktop::setRevealHandler([&](const QString &path) {
            revealed = path;
            return true;
        });
        f.checker.checkInBackground();
        QTRY_COMPARE(f.driver.calls, QStringList({"found"}));
        f.driver.reply.answer(UpdateChoice::install);
        QTRY_COMPARE(f.driver.calls.last(), "ready");
        QCOMPARE(f.driver.calls,
                 QStringList({"found", "downloadStarted", "expectedLength", "received",
                              "extractionStarted", "extractionProgress", "ready"}));
        QCOMPARE(QFileInfo(f.driver.readyPath).dir(), QDir(f.downloads.path()));
        QCOMPARE(QFileInfo(f.driver.readyPath).fileName(), "T-2.0.tar.xz");
        QFile file(f.driver.readyPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), payload);
        QVERIFY(!(file.permissions() & QFile::ExeUser));
        f.driver.reply.answer(UpdateChoice::install);
        QTRY_COMPARE(f.driver.calls.last(), "dismissed");
        QCOMPARE(revealed, f.driver.readyPath);
    }

    void wrongChecksumIsRefusedAndDeleted() {
        Fixture f;
        QVERIFY(f.start(QByteArray(32, '\x01')));
        f.checker.checkInBackground();
        QTRY_COMPARE(f.driver.calls, QStringList({"found"}));
        f.driver.reply.answer(UpdateChoice::install);
        QTRY_COMPARE(f.driver.calls.last(), "error");
        QCOMPARE(f.driver.error.kind, UpdateError::Kind::checksum);
        QVERIFY(!f.driver.calls.contains("ready"));
        QCOMPARE(QDir(f.downloads.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void freePathNeverOverwrites() {
        QTemporaryDir dir;
        QFile(dir.filePath("T.tar.xz")).open(QIODevice::WriteOnly);
        QCOMPARE(QFileInfo(UpdateDownload::freePath(dir.path(), "T.tar.xz")).fileName(),
                 "T.tar (2).xz");
        QCOMPARE(QFileInfo(UpdateDownload::freePath(dir.path(), "new")).fileName(), "new");
    }

    void startAsksBeforeChecking() {
        Fixture f;
        QVERIFY(f.start());
        QVERIFY(f.checker.start());
        QCOMPARE(f.driver.calls, QStringList({"permission"}));
        QCOMPARE(f.feedRequests(), 0);
        f.driver.permission(true);
        QTRY_COMPARE(f.driver.calls, QStringList({"permission", "found"}));
        QVERIFY(QSettings().value("updates/automaticChecks").toBool());
    }

    void withoutAFeedNothingIsChecked() {
        RecordingUpdateDriver driver;
        UpdateChecker checker(&driver);
        checker.setFeedUrl({});
        QVERIFY(checker.start());
        QTest::qWait(10);
        QCOMPARE(driver.calls, QStringList());
        checker.checkForUpdates();
        QCOMPARE(driver.calls, QStringList({"error"}));
        QCOMPARE(driver.error.kind, UpdateError::Kind::noFeed);
    }

    void standardDriverSaysTheSystemUpdates() {
        UpdateStandardDriver standard;
        UpdateChecker checker(&standard);
        checker.setFeedUrl({});
        checker.checkForUpdates();
        QWidget *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && UpdateStandardDriver::isUpdaterWindow(w))
                window = w;
        QVERIFY(window);
        QStringList texts;
        for (const QLabel *label : window->findChildren<QLabel *>())
            texts << label->text();
        QVERIFY2(texts.join(' ').contains("come with your system’s software updates"),
                 qPrintable(texts.join(' ')));
        window->close();
        QTRY_VERIFY(!checker.sessionInProgress());
    }

private:
    PrivateSettings settings;
};

TAMBERLODE_TEST(UpdateCheckerTest)
#include "UpdateCheckerTest.moc"
