/*
 * Runs the update checker against a local https server and a driver that records each call made to
 * it, so a test reads the course of a session as a list of names. A test starts a Fixture, begins
 * a scheduled or a user's check, waits for the driver to be called and answers through the
 * driver's reply, which moves the session on. Downloads land in a temporary folder, where the
 * tests look for what was kept or left behind. Checker and server work through the event loop, so
 * results that take a request are awaited with the QTRY macros.
 */
#include "Platform/Update/UpdateChecker.h"
#include "Platform/Desktop.h"
#include "Platform/Update/UpdateFeed.h"
#include "Platform/Update/UpdateStandardDriver.h"
#include "tests/TestRegistry.h"
#include "tests/support/LocalHttpsServer.h"
#include "tests/support/PrivateSettings.h"
#include "tests/support/RecordingUpdateDriver.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QLabel>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::testing;

namespace {

// 35 bytes repeated 200 times, 7000 in all; the length tests below measure against this size.
const QByteArray payload = QByteArray("not a program, only bytes to check\n").repeated(200);

QByteArray sha256(const QByteArray &bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Takes the digest as raw bytes and writes it as hex. The address goes in percent-encoded, so
// escapes such as %2F reach the checker undecoded.
QByteArray feedFor(const QUrl &download, const QByteArray &digest, qint64 length) {
    return "{\"version\":\"2.0\",\"displayVersion\":\"2.0\",\"downloadURL\":\"" +
           download.toEncoded() + "\",\"sha256\":\"" + digest.toHex() +
           "\",\"length\":" + QByteArray::number(length) + "}";
}

// The feed and the download, served from one local server: the feed at
// /feed.json, the download at any other path, and a redirect wherever one is
// set.
struct Fixture {
    // The server's handler reads these three at each request, so a test may change them after
    // start() and the next request sees the change.
    QByteArray feed;
    QByteArray served = payload;
    QHash<QByteArray, QByteArray> redirects; // path to address
    LocalHttpsServer server{[this](const HttpRequest &request) {
        // Looked up first, so a redirect set for /feed.json hides the feed itself.
        if (redirects.contains(request.path))
            return HttpResponse{301, {}, {{"Location", redirects.value(request.path)}}};
        if (request.path == "/feed.json")
            return HttpResponse{200, feed, {{"Content-Type", "application/json"}}};
        return HttpResponse{200, served, {}};
    }};
    RecordingUpdateDriver driver;
    // Declared after the driver it points to, and so destroyed before it.
    UpdateChecker checker{&driver};
    QTemporaryDir downloads;

    // The defaults describe the payload truthfully; a test passes a digest or length of its own to
    // make the feed disagree with what is served. Current version 1.0 against the feed's 2.0 means
    // there is an update to find.
    bool start(const QByteArray &digest = sha256(payload),
               const QString &downloadPath = "/T-2.0.tar.xz", qint64 length = payload.size()) {
        if (!server.listen())
            return false;
        feed = feedFor(server.url(downloadPath), digest, length);
        checker.setFeedUrl(server.url("/feed.json"));
        checker.setCurrentVersion("1.0");
        checker.setDownloadFolder(downloads.path());
        checker.setTransferTimeout(5000);
        return true;
    }
    // Finds the update in a scheduled check and asks for it.
    void install() {
        // Expects "found" to be the first and only call so far, so this fits only a fixture that
        // has not checked yet. A failed check returns from this helper alone, not from the test
        // that called it.
        checker.checkInBackground();
        QTRY_COMPARE(driver.calls, QStringList({"found"}));
        driver.reply.answer(UpdateChoice::install);
    }
    // Leaves out requests for the download, so it tells how many checks really went to the server.
    int feedRequests() const {
        return int(std::count_if(server.requests().begin(), server.requests().end(),
                                 [](const HttpRequest &r) { return r.path == "/feed.json"; }));
    }
    // Hidden entries and folders count too, so a partial file under a dotted name would show.
    QStringList leftInFolder() const {
        return QDir(downloads.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

// A plain http listener on 127.0.0.1 that only counts who reaches it.
struct PlainListener {
    QTcpServer server;
    int connections = 0;

    PlainListener() {
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                ++connections;
                socket->close();
                socket->deleteLater();
            }
        });
    }
    // Needs the server to be listening already; before that the port is 0.
    QByteArray url(const char *path) const {
        return "http://127.0.0.1:" + QByteArray::number(server.serverPort()) + path;
    }
};

} // namespace

class UpdateCheckerTest : public QObject {
    Q_OBJECT

private slots:
    // Fails the whole class before init() gets to clear any settings.
    void initTestCase() { QVERIFY(settings.isValid()); }
    // Runs before every test and every data row, so an answer stored by one, such as the one to
    // automatic checks, does not decide what the next one sees.
    void init() { QSettings().clear(); }
    // The handler set in downloadsChecksAndReveals holds a reference to a local of that test.
    // Dropping it here also covers a test that returned early on a failed check.
    void cleanup() { Desktop::setRevealHandler({}); }

    // A user's check announces itself with "checking" before its result, which a scheduled one
    // does not. The session stays open after "found" until the reply is answered.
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
        // Written with one part more than the feed's 2.0, yet it has to compare as equal.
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
        // One byte over the limit.
        QTest::newRow("oversized") << QByteArray(UpdateFeed::maximumSize + 1, ' ') << false
                                   << int(UpdateError::Kind::invalidFeed);
        QTest::newRow("plain http") << QByteArray() << true << int(UpdateError::Kind::insecure);
    }
    // The same fault is met twice: a scheduled check ends with "dismissed" alone, while the user's
    // check reports the error and its kind.
    void failedChecks() {
        QFETCH(QByteArray, feed);
        QFETCH(bool, plainHttp);
        QFETCH(int, kind);
        Fixture f;
        QVERIFY(f.start());
        f.feed = feed;
        if (plainHttp) {
            QUrl url = f.checker.feedUrl();
            // Only the scheme changes; host, port and path still lead to the running server, so
            // the request count below would show a request that got through to it.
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
        // The two checks each fetch a bad feed once; a plain http address is turned down before
        // any request.
        QCOMPARE(f.feedRequests(), plainHttp ? 0 : 2);
    }

    void droppedReplyEndsTheSession() {
        Fixture f;
        QVERIFY(f.start());
        f.checker.checkInBackground();
        QTRY_COMPARE(f.driver.calls, QStringList({"found"}));
        // Lets go of the reply without answering. The session must end as if dismissed, or the
        // next check would find it still open and never ask the feed again.
        f.driver.reply.release();
        QTRY_COMPARE(f.driver.calls.last(), "dismissed");
        f.checker.checkInBackground();
        // "found", "dismissed" and the second "found".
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
        // The feed is still fetched, since only its version tells that this is the skipped one;
        // the session then ends without a "found".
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
        // Compared without waiting: "focus" comes within the call itself, and the scheduled check
        // adds nothing.
        QCOMPARE(f.driver.calls, QStringList({"found", "focus"}));
        QCOMPARE(f.feedRequests(), 1);
    }

    // Follows a whole session, which asks for two answers: install at "found" starts the download,
    // and install at "ready" has the file revealed.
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
        // The full list fixes the order: the file is offered as ready only after the extraction
        // steps have been reported.
        QCOMPARE(f.driver.calls,
                 QStringList({"found", "downloadStarted", "expectedLength", "received",
                              "extractionStarted", "extractionProgress", "ready"}));
        QCOMPARE(QFileInfo(f.driver.readyPath).dir(), QDir(f.downloads.path()));
        QCOMPARE(QFileInfo(f.driver.readyPath).fileName(), "T-2.0.tar.xz");
        QFile file(f.driver.readyPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), payload);
        // The file is handed over as data, without the permission to run it.
        QVERIFY(!(file.permissions() & QFile::ExeUser));
        f.driver.reply.answer(UpdateChoice::install);
        QTRY_COMPARE(f.driver.calls.last(), "dismissed");
        QCOMPARE(revealed, f.driver.readyPath);
    }

    void wrongChecksumIsRefusedAndDeleted() {
        Fixture f;
        // 32 bytes, the right size for a SHA-256 digest, so it is refused for not matching and not
        // for its form.
        QVERIFY(f.start(QByteArray(32, '\x01')));
        f.checker.checkInBackground();
        QTRY_COMPARE(f.driver.calls, QStringList({"found"}));
        f.driver.reply.answer(UpdateChoice::install);
        QTRY_COMPARE(f.driver.calls.last(), "error");
        QCOMPARE(f.driver.error.kind, UpdateError::Kind::checksum);
        QVERIFY(!f.driver.calls.contains("ready"));
        QCOMPARE(QDir(f.downloads.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The digest matches the bytes served, so only the announced length
    // stands between them and the user's folder.
    void lengthMustBeTheAnnouncedOne_data() {
        QTest::addColumn<QByteArray>("served");
        // 262,144 bytes on top of the 7000 announced; the other row serves 3500.
        QTest::newRow("more bytes than announced") << payload + QByteArray(256 * 1024, 'x');
        QTest::newRow("fewer bytes than announced") << payload.left(payload.size() / 2);
    }
    void lengthMustBeTheAnnouncedOne() {
        QFETCH(QByteArray, served);
        Fixture f;
        f.served = served;
        // The length keeps its default, the payload's 7000, while the digest is that of the bytes
        // really served.
        QVERIFY(f.start(sha256(served)));
        f.install();
        QTRY_COMPARE(f.driver.calls.last(), "error");
        QCOMPARE(f.driver.error.kind, UpdateError::Kind::download);
        QVERIFY(f.driver.receivedBytes <= payload.size()); // the bar never passes its end
        QCOMPARE(f.leftInFolder(), QStringList());
    }

    void redirectToPlainHttpIsNotFollowed_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("kind");
        // The same refusal is reported by the step it stops: a network error while checking, a
        // download error once the update was accepted.
        QTest::newRow("the feed") << QByteArray("/feed.json") << int(UpdateError::Kind::network);
        QTest::newRow("the download")
            << QByteArray("/T-2.0.tar.xz") << int(UpdateError::Kind::download);
    }
    void redirectToPlainHttpIsNotFollowed() {
        QFETCH(QByteArray, path);
        QFETCH(int, kind);
        PlainListener plain;
        // Has to listen before url() is asked for its port below.
        QVERIFY(plain.server.listen(QHostAddress::LocalHost));
        Fixture f;
        QVERIFY(f.start());
        f.redirects.insert(path, plain.url(path));
        f.checker.checkForUpdates();
        // With the feed redirected the check ends in "error" at once; with the download redirected
        // it first reaches "found" and has to be answered to get to the redirect.
        QTRY_VERIFY(f.driver.calls.last() == "found" || f.driver.calls.last() == "error");
        if (f.driver.calls.last() == "found")
            f.driver.reply.answer(UpdateChoice::install);
        QTRY_COMPARE(f.driver.calls.last(), "error");
        QCOMPARE(int(f.driver.error.kind), kind);
        // Not even a connection is made, so the redirect is turned down before it is followed, not
        // after a reply.
        QCOMPARE(plain.connections, 0);
        QCOMPARE(f.leftInFolder(), QStringList());
    }

    // The name comes from the decoded path, which the feed's author controls.
    void downloadNameIsSafe_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        const QString fallback = QCoreApplication::applicationName() + "-2.0";
        // Decodes to /dl/../../evil.sh, of which only the part after the last slash is kept.
        QTest::newRow("encoded slashes") << "/dl/..%2F..%2Fevil.sh"
                                         << "evil.sh";
        // Decodes to "..", which names a folder and not a file, so the name is made from the
        // application's name and the version.
        QTest::newRow("encoded dots") << "/dl/%2E%2E" << fallback;
        // Decodes to "../", with nothing after the last slash.
        QTest::newRow("encoded dots and slash") << "/dl/%2E%2E%2F" << fallback;
        QTest::newRow("line break") << "/dl/a%0Ab.sh"
                                    << "a_b.sh";
        // The escape is U+202E, which would display the rest reversed, so that "zx.rat" reads as
        // "tar.xz"; it becomes an underscore like the line break above.
        QTest::newRow("right-to-left override") << "/dl/T-2.0%E2%80%AEzx.rat"
                                                << "T-2.0_zx.rat";
        // A backslash is no separator here as a slash is: the name is not cut after the last one
        // but given up whole.
        QTest::newRow("backslashes and spaces") << "/dl/..%5C..%5CT%202.0.tar" << fallback;
    }
    void downloadNameIsSafe() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        Fixture f;
        QVERIFY(f.start(sha256(payload), path));
        // Two folders down, so a name that climbed out would still land here.
        const QString folder = f.downloads.filePath("in/here");
        // Neither folder exists yet, so the download also has to create them.
        f.checker.setDownloadFolder(folder);
        f.install();
        QTRY_COMPARE(f.driver.calls.last(), "ready");
        QCOMPARE(f.leftInFolder(), QStringList({"in"}));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({name}));
        QCOMPARE(f.driver.readyPath, QDir(folder).filePath(name));
    }

    // The number goes before the last suffix only and starts at 2, as the existing file counts as
    // the first. A name not yet taken comes back unchanged.
    void freePathNeverOverwrites() {
        QTemporaryDir dir;
        // The temporary QFile closes at the end of the statement and leaves an empty file, which
        // is enough to take the name.
        QFile(dir.filePath("T.tar.xz")).open(QIODevice::WriteOnly);
        QCOMPARE(QFileInfo(UpdateDownload::freePath(dir.path(), "T.tar.xz")).fileName(),
                 "T.tar (2).xz");
        QCOMPARE(QFileInfo(UpdateDownload::freePath(dir.path(), "new")).fileName(), "new");
    }

    // Relies on init() having cleared the settings, so no answer is stored yet. Granting
    // permission stores it and runs a scheduled check, hence "found" with no "checking" before it.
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
        // Having no feed is not a failure to start, unlike the plain http address in failedChecks.
        QVERIFY(checker.start());
        // Gives the event loop a turn, in which a check started by mistake could reach the driver.
        QTest::qWait(10);
        QCOMPARE(driver.calls, QStringList());
        checker.checkForUpdates();
        QCOMPARE(driver.calls, QStringList({"error"}));
        QCOMPARE(driver.error.kind, UpdateError::Kind::noFeed);
    }

    // Uses the real driver and its window in place of the recording one. The window is looked for
    // among the visible top-level widgets, and its labels are joined so that the text may stand in
    // whichever one holds it.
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
        // Closing the window is what ends the session; the test waits for that before the checker
        // and driver go out of scope.
        window->close();
        QTRY_VERIFY(!checker.sessionInProgress());
    }

private:
    // A member, so it is in place before initTestCase() and lasts until the last test is done.
    PrivateSettings settings;
};

TAMBERLODE_TEST(UpdateCheckerTest)
#include "UpdateCheckerTest.moc"
