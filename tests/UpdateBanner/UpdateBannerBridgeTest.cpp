/*
 * Drives the bar's user driver as an updater would and checks where a found update ends up: in the
 * bar or with the standard driver. The tests build a Bridge of their own and make its window
 * active before the first call, since the choice of route looks at the windows open at that
 * moment. Results are read back from the calls the recording driver noted, the answers that
 * reached the fake updater, the banner's offer and the desktop badge. The badge belongs to the
 * whole process, so it is reset between tests.
 */
#include "Platform/Update/UpdateStandardDriver.h"
#include "UpdateBanner/UpdateBannerUserDriver.h"
#include "tests/TestRegistry.h"
#include "tests/UpdateBanner/BannerFixtures.h"
#include "tests/support/RecordingUpdateDriver.h"

using namespace tamberlode;
using namespace tamberlode::testing;

namespace {

UpdateItem sampleItem(const QString &version = QStringLiteral("2.0")) {
    UpdateItem item;
    item.version = item.displayVersion = version;
    // HTML on purpose: the list item has to reach the bar as a plain line with a bullet, which
    // oneReplyPerChoice checks.
    item.notes = QStringLiteral("<ul><li>Faster</li></ul>");
    item.fullNotesUrl = QUrl(QStringLiteral("https://kestrelwyn.example/notes"));
    return item;
}

const UpdateState scheduled{false, UpdateStage::notDownloaded};
const UpdateState userInitiated{true, UpdateStage::notDownloaded};

// The bridge between a fake updater and a recording standard driver, with
// one eligible window open.
struct Bridge {
    FakeUpdater updater; // first: the others hold its replies until they go
    UpdateBanner banner;
    RecordingUpdateDriver standard;
    UpdateBannerUserDriver driver{&banner, &standard};
    // Declared last and so destroyed first, while the driver and the banner still exist.
    std::unique_ptr<QWidget> window = makeWindow();
};

} // namespace

// Needed for both enums to serve as columns of test data.
Q_DECLARE_METATYPE(UpdateBannerChoice)
Q_DECLARE_METATYPE(UpdateChoice)

class UpdateBannerBridgeTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this after each test function and data row, also when a failed check returned
    // early.
    void cleanup() { resetDesktop(); }

    void userInitiatedFindGoesToTheStandardDriver() {
        Bridge b;
        QVERIFY(showActive(b.window.get()));
        // The window is large enough for the bar, so the user having asked is what sends this to
        // the standard driver.
        b.driver.showUpdateFound(sampleItem(), userInitiated, b.updater.reply());
        QCOMPARE(b.standard.calls, QStringList{"found"});
        QVERIFY(!b.banner.offer());
        QCOMPARE(Desktop::badge(), "");
    }

    void scheduledFindWithoutAWindowSetsTheBadge() {
        Bridge b;
        // The bar needs 360 by 160, so no window qualifies and a scheduled update falls back to
        // the standard driver, with the badge as its sign.
        b.window->resize(300, 150); // too small for the bar
        QVERIFY(showActive(b.window.get()));
        b.driver.showUpdateFound(sampleItem(), scheduled, b.updater.reply());
        QCOMPARE(b.standard.calls, QStringList{"found"});
        QCOMPARE(Desktop::badge(), "1");
        b.driver.dismissUpdateInstallation(); // the session's end clears it
        QCOMPARE(Desktop::badge(), "");
    }

    void criticalOrInformationOnlyGoToTheStandardDriver() {
        Bridge b;
        QVERIFY(showActive(b.window.get()));
        // Both are scheduled and a fitting window is open, so the one flag set on each item
        // decides the route.
        UpdateItem critical = sampleItem(), infoOnly = sampleItem();
        critical.critical = true;
        infoOnly.informationOnly = true;
        b.driver.showUpdateFound(critical, scheduled, b.updater.reply());
        b.driver.showUpdateFound(infoOnly, scheduled, b.updater.reply());
        QCOMPARE(b.standard.calls, QStringList({"found", "found"}));
        QVERIFY(!b.banner.offer());
    }

    void oneReplyPerChoice_data() {
        QTest::addColumn<UpdateBannerChoice>("choice");
        QTest::addColumn<UpdateChoice>("reply");
        QTest::newRow("install") << UpdateBannerChoice::install << UpdateChoice::install;
        // The one pair whose names differ: putting the bar off answers the updater with a
        // dismissal.
        QTest::newRow("later") << UpdateBannerChoice::later << UpdateChoice::dismiss;
        QTest::newRow("skip") << UpdateBannerChoice::skip << UpdateChoice::skip;
    }
    void oneReplyPerChoice() {
        QFETCH(UpdateBannerChoice, choice);
        QFETCH(UpdateChoice, reply);
        Bridge b;
        QVERIFY(showActive(b.window.get()));
        b.driver.showUpdateFound(sampleItem(), scheduled, b.updater.reply());
        QVERIFY(b.banner.offer());
        QCOMPARE(b.banner.offer()->notes, "\u2022 Faster");
        QCOMPARE(b.banner.offer()->notesUrl, sampleItem().fullNotesUrl);
        QCOMPARE(b.banner.host()->window(), b.window.get());
        QCOMPARE(Desktop::badge(), "1");
        // Goes through the handler the driver gave the banner. The direct call to finish after it
        // finds the reply already used, so the list of answers must still hold one entry.
        b.banner.resolve(choice);
        b.driver.finish(UpdateBannerChoice::later); // a second choice is ignored
        QCOMPARE(b.updater.answers, QList{reply});
        QCOMPARE(Desktop::badge(), "");
        // The bar's frame is kept for an install alone, where the updater's progress windows will
        // need it.
        QCOMPARE(b.driver.installFrame().has_value(), choice == UpdateBannerChoice::install);
        QVERIFY(b.standard.calls.isEmpty());
    }

    void secondFindDismissesTheFirst() {
        Bridge b;
        QVERIFY(showActive(b.window.get()));
        // A separate updater, so that an answer sent to the wrong reply shows up in the wrong
        // list.
        FakeUpdater second;
        b.driver.showUpdateFound(sampleItem("2.0"), scheduled, b.updater.reply());
        b.driver.showUpdateFound(sampleItem("2.1"), scheduled, second.reply());
        QCOMPARE(b.updater.answers, QList{UpdateChoice::dismiss});
        QCOMPARE(b.banner.offer()->version, "2.1");
        b.banner.resolve(UpdateBannerChoice::install);
        QCOMPARE(second.answers, QList{UpdateChoice::install});
        // Still the single dismissal: the install went to the second reply and not to the first as
        // well.
        QCOMPARE(b.updater.answers.size(), 1);
    }

    void bringingToFrontHandsTheUpdateOver() {
        Bridge b;
        QVERIFY(showActive(b.window.get()));
        b.driver.showUpdateFound(sampleItem(), scheduled, b.updater.reply());
        b.driver.showUpdateInFocus();
        QCOMPARE(b.standard.calls, QStringList({"found", "focus"}));
        QCOMPARE(b.standard.item, sampleItem());
        QVERIFY(!b.banner.offer());
        // Handing over must not answer. The reply moves on unused, and answering it through the
        // standard driver below still reaches the same updater.
        QVERIFY(b.updater.answers.isEmpty()); // the standard driver holds the reply now
        b.standard.reply.answer(UpdateChoice::install);
        QCOMPARE(b.updater.answers, QList{UpdateChoice::install});
        b.driver.showUpdateInFocus(); // nothing held: the standard driver's own focus
        QCOMPARE(b.standard.calls.last(), "focus");
    }

    void dismissedInstallationTakesTheBarDown() {
        Bridge b;
        QVERIFY(showActive(b.window.get()));
        b.driver.showUpdateFound(sampleItem(), scheduled, b.updater.reply());
        b.driver.dismissUpdateInstallation();
        QVERIFY(!b.banner.offer());
        // The host has let go of the window too, so the bar is gone and not merely without an
        // offer.
        QVERIFY(!b.banner.host()->window());
        QCOMPARE(Desktop::badge(), "");
        QCOMPARE(b.standard.calls, QStringList{"dismissed"});
        b.banner.resolve(UpdateBannerChoice::install); // the old handler is gone
        QVERIFY(!b.updater.answers.contains(UpdateChoice::install));
    }

    void updaterWindowsFollowTheBarAfterThreeSteps() {
        Bridge b;
        // Away from the screen's corner, so the centred position differs from the 0, 0 the
        // progress window is put back to.
        b.window->move(100, 80);
        QVERIFY(showActive(b.window.get()));
        b.driver.showUpdateFound(sampleItem(), scheduled, b.updater.reply());
        b.banner.resolve(UpdateBannerChoice::install);
        // Holds a value because install was chosen just above; it would be empty after another
        // choice.
        const QRect frame = *b.driver.installFrame();
        QWidget progress;
        // The marker is how a window is known to be the updater's; without it the driver would
        // have no reason to move this one.
        progress.setProperty(UpdateStandardDriver::windowMarker, true);
        progress.resize(201, 101);
        progress.show();
        const QSize outer = progress.frameGeometry().size();
        // Centres the outer frame, title bar included, and rounds once at the end. The odd size
        // makes halves appear: for a frame at x 100 that is 640 wide and an outer width of 201,
        // 100 + 320 - 100.5 = 319.5, which rounds to 320.
        const QPoint centred(
            int(std::round(frame.x() + frame.width() / 2.0 - outer.width() / 2.0)),
            int(std::round(frame.y() + frame.height() / 2.0 - outer.height() / 2.0)));
        const std::pair<const char *, std::function<void()>> steps[] = {
            {"expected length", [&] { b.driver.showDownloadExpectedLength(10); }},
            {"download started", [&] { b.driver.showDownloadStarted({}); }},
            {"received", [&] { b.driver.showDownloadReceived(10); }},
            {"extraction started", [&] { b.driver.showExtractionStarted(); }},
            {"extraction progress", [&] { b.driver.showExtractionProgress(1); }},
            {"ready", [&] { b.driver.showReadyToInstall("/tmp/x", {}); }},
        };
        // These three steps must move the window; the other three must leave it where it is.
        const QStringList moving{"download started", "extraction started", "ready"};
        for (const auto &[name, step] : steps) {
            // Put back before each step, so that a move made by an earlier one is not counted for
            // this one.
            progress.move(0, 0);
            step();
            // Compares two truths: being centred must match being listed in moving, so a missing
            // move and an unwanted one both fail.
            QVERIFY2((progress.frameGeometry().topLeft() == centred) == moving.contains(name),
                     name);
            QCOMPARE(progress.size(), QSize(201, 101));
        }
    }
};

TAMBERLODE_TEST(UpdateBannerBridgeTest)
#include "UpdateBannerBridgeTest.moc"
