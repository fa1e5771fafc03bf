/*
 * Checks where the bar goes among real top-level windows: into a window's slot or over its
 * content, which window is picked, and where it turns up when that window goes. The order in which
 * a test activates its windows matters, as the active one is preferred. Offers are shown with an
 * empty handler, since no choice is made here. Layout and moves to another window may wait for the
 * event loop, so those results are polled with QTRY checks.
 */
#include "Platform/Update/UpdateStandardDriver.h"
#include "tests/TestRegistry.h"
#include "tests/UpdateBanner/BannerFixtures.h"

#include <QMainWindow>

using namespace tamberlode;
using namespace tamberlode::testing;

class UpdateBannerHostTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { resetDesktop(); }

    void stripSitsInTheSlot() {
        auto window = makeWindow({640, 420});
        QVERIFY(showActive(window.get()));
        UpdateBanner banner;
        // The window is active already, so the bar is placed during this call and its view can be
        // read at once.
        banner.show(sampleOffer(), {});
        UpdateBannerView *bar = banner.host()->view();
        QVERIFY(bar);
        QCOMPARE(bar->window(), window.get());
        QTRY_COMPARE(bar->width(), 640);
        QVERIFY(bar->height() >= UpdateBannerHost::minimumHeight);
        QCOMPARE(bar->mapTo(window.get(), QPoint(0, 0)), QPoint(0, 0));
        // The content moves down below the bar rather than under it.
        auto *content = window->findChild<QLabel *>();
        QTRY_COMPARE(content->y(), bar->height());
    }

    void framelessWindowGetsAnOverlay() {
        QMainWindow window;
        window.setWindowFlag(Qt::FramelessWindowHint);
        window.setCentralWidget(new QLabel("content"));
        window.resize(500, 300);
        QVERIFY(showActive(&window));
        UpdateBanner banner;
        banner.show(sampleOffer(), {});
        UpdateBannerView *bar = banner.host()->view();
        // There is no slot here, so the bar becomes a child of the central widget and lies over
        // it. No layout sizes it, and the resize below shows that it follows the window's width.
        QCOMPARE(bar->parentWidget(), window.centralWidget());
        QTRY_COMPARE(bar->geometry(), QRect(0, 0, 500, bar->height()));
        window.resize(700, 300);
        QTRY_COMPARE(bar->width(), 700);
    }

    void barFollowsAWindowThatGoesAway_data() {
        QTest::addColumn<bool>("minimise");
        QTest::newRow("closed") << false;
        QTest::newRow("minimised") << true;
    }
    void barFollowsAWindowThatGoesAway() {
        QFETCH(bool, minimise);
        auto first = makeWindow(), second = makeWindow(), other = makeWindow();
        // The order sets up the choice: first ends up active and gets the bar, and second is what
        // remains once other and first are gone.
        QVERIFY(showActive(second.get()));
        QVERIFY(showActive(other.get()));
        QVERIFY(showActive(first.get()));
        UpdateBanner banner;
        banner.show(sampleOffer(), {});
        QCOMPARE(banner.host()->window(), first.get());
        other->close(); // another window closing leaves the bar where it is
        QCOMPARE(banner.host()->window(), first.get());
        if (minimise)
            first->showMinimized();
        else
            first->close();
        // Checked before events run: the bar leaves at once, and its move to the second window may
        // come later.
        QVERIFY(!banner.host()->window());
        QTRY_COMPARE(banner.host()->window(), second.get());
        if (minimise) { // coming back does not take the bar back
            first->showNormal();
            QVERIFY(showActive(first.get()));
            QCOMPARE(banner.host()->window(), second.get());
        }
    }

    void barWaitsForAWindowThatBecomesActive() {
        UpdateBanner banner;
        banner.show(sampleOffer(), {});
        // With no window open the offer is kept rather than dropped, and the next window to become
        // active gets the bar.
        QVERIFY(!banner.host()->window());
        auto window = makeWindow();
        QVERIFY(showActive(window.get()));
        QTRY_COMPARE(banner.host()->window(), window.get());
    }

    void updaterWindowIsNeverChosen() {
        auto window = makeWindow(), updater = makeWindow();
        updater->setProperty(UpdateStandardDriver::windowMarker, true);
        QVERIFY(showActive(window.get()));
        QVERIFY(showActive(updater.get()));
        QCOMPARE(UpdateBannerHost::bestWindow(), window.get());
        // Shows that the updater's window really was the active one, so it was passed over for its
        // marker and not for lack of focus.
        QVERIFY(UpdateBannerHost::candidate(updater.get()).isKey);
        QVERIFY(UpdateBannerHost::candidate(updater.get()).isUpdaterWindow);
    }

    void dialogsAndToolWindowsAreNotCandidates() {
        auto main = makeWindow();
        QVERIFY(showActive(main.get()));
        QWidget tool(main.get(), Qt::Tool), sheet(main.get(), Qt::Dialog);
        // Being modal to its window is what makes a dialog count as a sheet.
        sheet.setWindowModality(Qt::WindowModal);
        for (QWidget *w : {&tool, &sheet}) {
            // Large enough for the bar, so size is not what rules them out.
            w->resize(500, 300);
            w->show();
        }
        QVERIFY(UpdateBannerHost::candidate(&tool).isPanel);
        QVERIFY(UpdateBannerHost::candidate(&sheet).isSheet);
        QCOMPARE(UpdateBannerHost::bestWindow(), main.get());
    }

    void secondOfferPlacesTheBarAgain() {
        auto window = makeWindow();
        QVERIFY(showActive(window.get()));
        UpdateBanner banner;
        banner.show(sampleOffer(), {});
        // Turns null when the first view is deleted, which may take a turn of the event loop. The
        // view and window checked afterwards therefore belong to the second offer.
        QPointer<UpdateBannerView> first = banner.host()->view();
        UpdateBanner::Offer next = sampleOffer();
        next.version = "2.1";
        banner.show(next, {});
        QTRY_VERIFY(!first);
        QVERIFY(banner.host()->view());
        QCOMPARE(banner.host()->window(), window.get());
    }
};

TAMBERLODE_TEST(UpdateBannerHostTest)
#include "UpdateBannerHostTest.moc"
