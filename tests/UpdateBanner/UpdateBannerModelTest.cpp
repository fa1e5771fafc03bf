/*
 * Exercises the state an UpdateBanner holds, apart from how its bar looks: badge, announcement,
 * attached window and remembered frame. A test puts an offer up with show(), takes it down with
 * resolve() and compares what the banner and the static Desktop badge report. That badge is shared
 * between tests, so they rely on cleanup() running in between. The last test uses no banner and
 * compares the Spanish text tables with their keys.
 */
#include "tests/TestRegistry.h"
#include "tests/UpdateBanner/BannerFixtures.h"

#include <QSignalSpy>

using namespace tamberlode;
using namespace tamberlode::testing;

class UpdateBannerModelTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { resetDesktop(); }

    void badgeRules_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("during"); // set while the offer is up; empty: untouched
        QTest::addColumn<bool>("ours");
        QTest::addColumn<QString>("after");
        QTest::newRow("no badge") << ""
                                  << "" << true << "";
        QTest::newRow("a 1 from elsewhere becomes ours") << "1"
                                                         << "" << true << "";
        QTest::newRow("another label stays") << "5"
                                             << "" << false << "5";
        QTest::newRow("changed while offered") << ""
                                               << "7" << true << "7";
    }
    void badgeRules() {
        QFETCH(QString, before);
        QFETCH(QString, during);
        QFETCH(bool, ours);
        QFETCH(QString, after);
        UpdateBanner banner;
        Desktop::setBadge(before);
        banner.show(sampleOffer(), {});
        QCOMPARE(banner.badgeIsOurs(), ours);
        // A "5" from elsewhere skips this check, since show() left it alone. With "" or "1"
        // before, the badge now reads "1" and belongs to the banner.
        if (ours)
            QCOMPARE(Desktop::badge(), "1");
        // In the last row the badge goes from "1" to "7" while the offer is up; resolve() must
        // then leave the "7" instead of clearing it.
        if (!during.isEmpty())
            Desktop::setBadge(during);
        banner.resolve(UpdateBannerChoice::later);
        QCOMPARE(Desktop::badge(), after);
        QVERIFY(!banner.badgeIsOurs());
    }

    void withoutBadgeNeitherBadgeNorAnnouncement() {
        UpdateBanner banner;
        banner.setUsesDockBadge(false);
        banner.show(sampleOffer(), {});
        QCOMPARE(Desktop::badge(), "");
        QCOMPARE(banner.announcement(), "");
        QVERIFY(!banner.badgeIsOurs());
    }

    void showAnnouncesAndResolveHandsOver() {
        auto window = makeWindow();
        QVERIFY(showActive(window.get()));
        UpdateBanner banner;
        QSignalSpy changed(&banner, &UpdateBanner::offerChanged);
        QList<UpdateBannerChoice> choices;
        // A failed QVERIFY in here leaves only the lambda, so the choice is not recorded and the
        // comparison of choices fails as well.
        banner.show(sampleOffer(), [&](UpdateBannerChoice c) {
            QVERIFY(!banner.offer()); // taken down before the handler runs
            choices << c;
        });
        banner.show(sampleOffer(), [&](UpdateBannerChoice c) { choices << c; });
        QCOMPARE(changed.count(), 1); // the same offer again notifies nobody
        QCOMPARE(banner.announcement(),
                 "Tamberlode 2.0 is available. The update bar is at the top of the window.");
        QCOMPARE(banner.host()->window(), window.get());
        banner.resolve(UpdateBannerChoice::skip);
        QCOMPARE(choices, QList{UpdateBannerChoice::skip});
        // The bar has left the window once resolve() returns, so the frame must have been saved on
        // the way.
        QCOMPARE(banner.lastFrame(), std::optional(window->frameGeometry()));
        QVERIFY(!banner.host()->window());
        banner.resolve(UpdateBannerChoice::install); // no handler: nothing is called
        QCOMPARE(choices.size(), 1);
    }

    // An offer can be up and be resolved with no window to sit in; just the frame stays unset.
    void resolveWithoutAnyWindowLeavesNoFrame() {
        UpdateBanner banner;
        banner.show(sampleOffer(), {});
        banner.resolve(UpdateBannerChoice::later);
        QVERIFY(!banner.lastFrame());
        QVERIFY(!banner.offer());
    }

    void notAttachingTouchesNoWindow() {
        auto window = makeWindow();
        QVERIFY(showActive(window.get()));
        UpdateBanner banner;
        banner.setAttachesToWindows(false);
        banner.show(sampleOffer(), {});
        QVERIFY(!banner.host()->window());
        QCOMPARE(Desktop::badge(), "1");
        QVERIFY(!banner.announcement().isEmpty());
    }

    void spanishTablesMatchTheirKeys() {
        for (const char *path : {":/UpdateBanner/es.json", ":/Update/es.json"}) {
            QFile file(QString::fromLatin1(path));
            QVERIFY2(file.open(QIODevice::ReadOnly), path);
            const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
            // Unreadable JSON gives an empty object, and the loop below would then pass without
            // comparing anything.
            QVERIFY(!table.isEmpty());
            for (auto it = table.begin(); it != table.end(); ++it) {
                const QString spanish = it.value().toString();
                QVERIFY2(!spanish.isEmpty() && spanish != it.key(), qPrintable(it.key()));
                // A key with one %@ needs exactly one in its translation, or an inserted value
                // would have no place to go.
                QCOMPARE(spanish.count(QStringLiteral("%@")), it.key().count(QStringLiteral("%@")));
            }
        }
    }
};

TAMBERLODE_TEST(UpdateBannerModelTest)
#include "UpdateBannerModelTest.moc"
