/*
 * Checks how a MoreAppsEntry treats its link and its texts. Each test starts from sampleApp() and
 * changes only the field in question. outgoingURL() adds campaign parameters for the maker's site
 * alone, the link tests sort addresses by host, and the text tests cover the fallback from a
 * translation to the main text.
 */
#include "ZuzaZereZaz/MoreAppsEntry.h"
#include "tests/TestRegistry.h"
#include "tests/ZuzaZereZaz/FeedFixtures.h"

#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::testing;

class MoreAppsEntryTest : public QObject {
    Q_OBJECT

private slots:
    void outgoingURL_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("expected");
        const QString maker = "https://kestrelwyn.example/mac/tallyfern";
        const QString query = "?utm_source=tamberlode&utm_medium=mac-app&utm_campaign=more-apps";
        QTest::newRow("maker's site") << maker << "tamberlode" << maker + query;
        QTest::newRow("www") << "https://www.kestrelwyn.example/mac/x"
                             << "tamberlode"
                             << "https://www.kestrelwyn.example/mac/x" + query;
        // From here to the row with 61 characters the token is unusable, and the link must come
        // back unchanged rather than be refused. A token has to be lower case, must not start with
        // a hyphen and holds 1 to 60 characters.
        QTest::newRow("upper-case token") << maker << "Tamberlode" << maker;
        QTest::newRow("leading hyphen") << maker << "-tamberlode" << maker;
        QTest::newRow("empty token") << maker << "" << maker;
        QTest::newRow("61 characters") << maker << QString(61, u'a') << maker;
        // The longest token still accepted; one more character and the parameters are left off.
        QTest::newRow("60 characters") << maker << QString(60, u'a')
                                       << maker + "?utm_source=" + QString(60, u'a') +
                                              "&utm_medium=mac-app&utm_campaign=more-apps";
        // The token is valid in this row and the next, but the host is not the maker's, so nothing
        // is added.
        QTest::newRow("App Store") << "https://apps.apple.com/app/id1"
                                   << "tamberlode"
                                   << "https://apps.apple.com/app/id1";
        QTest::newRow("store") << "https://payments.example/k"
                               << "tamberlode"
                               << "https://payments.example/k";
        QTest::newRow("unparsable") << "https://exa<mple.example/"
                                    << "tamberlode"
                                    << "";
    }
    void outgoingURL() {
        QFETCH(QString, link);
        QFETCH(QString, token);
        QFETCH(QString, expected);
        MoreAppsEntry entry = sampleApp("x");
        entry.url = link;
        const std::optional<QUrl> url = entry.outgoingURL(token);
        // A missing URL is compared as an empty string, which is what the unparsable row expects.
        QCOMPARE(url ? url->toString() : QString(), expected);
    }

    void localizedTexts() {
        MoreAppsEntry entry = sampleApp("x");
        // Each language may translate just one of the two fields. Name and detail fall back
        // separately: "es" has a name but no detail, so the detail comes from the entry itself,
        // and "de" is absent, so its name does too.
        entry.localized = QMap<QString, MoreAppsEntry::Localized>{
            {"es", {QStringLiteral("Aplicación"), std::nullopt}},
            {"fr", {std::nullopt, QStringLiteral("Fait une chose.")}}};
        QCOMPARE(entry.localizedName("es"), "Aplicación");
        QCOMPARE(entry.localizedDetail("es"), entry.detail);
        QCOMPARE(entry.localizedName("fr"), entry.name);
        QCOMPARE(entry.localizedDetail("fr"), "Fait une chose.");
        QCOMPARE(entry.localizedName("de"), entry.name);
    }

    void linkKinds_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("appStore");
        QTest::addColumn<bool>("makerSite");
        // Host names do not depend on case, so APPS.apple.com still counts as the App Store.
        QTest::newRow("App Store") << "https://APPS.apple.com/app/id1" << true << false;
        QTest::newRow("maker") << "https://kestrelwyn.example/mac" << false << true;
        QTest::newRow("www.maker") << "https://www.kestrelwyn.example/mac" << false << true;
        QTest::newRow("store") << "https://shop.payments.example/x" << false << false;
        // An address without a host belongs to neither kind, like the store's address above.
        QTest::newRow("no host") << "https:///x" << false << false;
    }
    void linkKinds() {
        QFETCH(QString, link);
        QFETCH(bool, appStore);
        QFETCH(bool, makerSite);
        MoreAppsEntry entry = sampleApp("x");
        entry.url = link;
        QCOMPARE(entry.isAppStoreLink(), appStore);
        QCOMPARE(entry.isMakerSiteLink(), makerSite);
    }
};

TAMBERLODE_TEST(MoreAppsEntryTest)
#include "MoreAppsEntryTest.moc"
