/*
 * Holds the update feed's reader to its rules: how versions are ordered, which strings count as
 * versions, what a JSON feed yields and which feeds are refused whole. Two helpers build the JSON
 * text, one adding members to a feed that is valid without them, the other varying the download
 * fields. Rows from a _data slot reach the test of the same name through QFETCH, and no test
 * relies on another having run.
 */
#include "Platform/Update/UpdateFeed.h"
#include "tests/TestRegistry.h"

#include <QtTest>

using namespace tamberlode;

namespace {

// Valid hex of the length of a SHA-256, so it decodes to 32 bytes of 0xaa.
const QByteArray digest(64, 'a');

// `members` goes in before the closing brace, so it must begin with a comma or be empty.
QByteArray feed(const QByteArray &members) {
    return "{\"version\":\"1.4.2\",\"downloadURL\":\"https://example.test/T-1.4.2.tar.xz\","
           "\"sha256\":\"" +
           digest + "\",\"length\":1000" + members + "}";
}

// `length` is pasted in without quotes, which lets a row pass null, 1.5 or 1e300 as bare JSON.
QByteArray download(const QByteArray &url, const QByteArray &sha256, const QByteArray &length) {
    return "{\"version\":\"2\",\"downloadURL\":\"" + url + "\",\"sha256\":\"" + sha256 +
           "\",\"length\":" + length + "}";
}

} // namespace

class UpdateFeedTest : public QObject {
    Q_OBJECT

private slots:
    void versions_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("missing parts are zero") << "1.2"
                                                << "1.2.0" << 0;
        QTest::newRow("numeric, not textual") << "1.10"
                                              << "1.9" << 1;
        QTest::newRow("major wins") << "2"
                                    << "1.99.99" << 1;
        QTest::newRow("leading zeros") << "01.2"
                                       << "1.2" << 0;
        QTest::newRow("older") << "1.4.1"
                               << "1.4.2" << -1;
        // The second part on the right is 2^64 - 1; parts capped at 64 bits would compare equal
        // here.
        QTest::newRow("past 64 bits") << "1.99999999999999999999999"
                                      << "1.18446744073709551615" << 1;
        // One bad part voids the whole string: were the leading 1 still counted, the order would
        // be 1, not 0.
        QTest::newRow("not a version is zero") << "1.0-beta"
                                               << "0" << 0;
        QTest::newRow("empty current version") << "0.0.1"
                                               << "" << 1;
    }
    void versions() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(UpdateFeed::compareVersions(a, b), order);
        // Swapping the arguments must flip the sign, so each row also checks the opposite order.
        QCOMPARE(UpdateFeed::compareVersions(b, a), -order);
    }

    void versionForms_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("one part") << "7" << true;
        QTest::newRow("three parts") << "1.4.10" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("trailing dot") << "1." << false;
        QTest::newRow("leading dot") << ".1" << false;
        QTest::newRow("double dot") << "1..2" << false;
        QTest::newRow("letter") << "1.2a" << false;
        // An Arabic-Indic two, which QChar::isDigit accepts: only ASCII digits may pass.
        QTest::newRow("other digits") << QString::fromUtf8("1.٢") << false;
        // Digits alone, so nothing but its length of 65 can make it invalid.
        QTest::newRow("too long") << QString(65, u'1') << false;
    }
    void versionForms() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(UpdateFeed::isVersion(text), valid);
    }

    void readsAFeed() {
        const auto item = UpdateFeed::parse(feed(
            ",\"displayVersion\":\"1.4.2 “Primavera” ñ\",\"notes\":\"<p>New</p>\",\"notesFormat\":"
            "\"html\",\"notesURL\":\"https://example.test/notes\",\"fullNotesURL\":"
            "\"javascript:alert(1)\",\"critical\":true"));
        // QVERIFY returns from the test on failure, so the item is not dereferenced when parsing
        // failed.
        QVERIFY(item);
        QCOMPARE(item->version, "1.4.2");
        QCOMPARE(item->displayVersion, "1.4.2 “Primavera” ñ");
        QCOMPARE(item->notes, "<p>New</p>");
        QCOMPARE(item->notesUrl, QUrl("https://example.test/notes"));
        QVERIFY(item->fullNotesUrl.isEmpty()); // only https addresses are kept
        QVERIFY(item->critical);
        // The feed spells the digest in hex; the item holds the raw bytes.
        QCOMPARE(item->sha256, QByteArray::fromHex(digest));
        QCOMPARE(item->length, 1000);
    }

    void displayVersionFallsBackToVersion() {
        // A name of nothing but spaces counts as missing, and does not refuse the feed.
        const auto item = UpdateFeed::parse(feed(",\"displayVersion\":\"  \""));
        QVERIFY(item);
        QCOMPARE(item->displayVersion, "1.4.2");
    }

    void informationOnlyNeedsNoDownload() {
        const auto item = UpdateFeed::parse("{\"version\":\"2\",\"informationOnly\":true}");
        QVERIFY(item);
        QVERIFY(item->informationOnly);
        QVERIFY(item->downloadUrl.isEmpty());
    }

    void refusesBadFeeds_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not JSON") << QByteArray("<rss/>");
        QTest::newRow("an array") << QByteArray("[]");
        // informationOnly excuses the absent download, leaving the version as the one fault.
        QTest::newRow("no version") << QByteArray("{\"informationOnly\":true}");
        QTest::newRow("version not numeric")
            << QByteArray("{\"version\":\"1.0-rc1\",\"informationOnly\":true}");
        QTest::newRow("version a number") << QByteArray("{\"version\":2,\"informationOnly\":true}");
        QTest::newRow("critical not a bool") << feed(",\"critical\":\"yes\"");
        QTest::newRow("plain-http download") << download("http://example.test/a", digest, "1");
        // Valid hex, but one byte instead of 32.
        QTest::newRow("short digest") << download("https://example.test/a", "ab", "1");
        QTest::newRow("no length") << download("https://example.test/a", digest, "null");
        QTest::newRow("fractional length") << download("https://example.test/a", digest, "1.5");
        // A whole number, so it is refused for its size and not as a fraction.
        QTest::newRow("length too large") << download("https://example.test/a", digest, "1e15");
        QTest::newRow("length beyond any integer")
            << download("https://example.test/a", digest, "1e300");
        // The version is shown on one line of the update bar.
        QTest::newRow("displayVersion with line breaks")
            << feed(",\"displayVersion\":\"9.0\\n\\nInstall at once\"");
        // Shown after the override, "hs.piz" would read as "zip.sh". The character is a JSON
        // escape, so it appears only once the string is decoded.
        QTest::newRow("displayVersion with a right-to-left override")
            << feed(",\"displayVersion\":\"9.0 \\u202Ehs.piz\"");
        QTest::newRow("displayVersion with an isolate")
            << feed(",\"displayVersion\":\"\\u20679.0\"");
        QTest::newRow("displayVersion with a line separator")
            << feed(",\"displayVersion\":\"9.0\\u2028beta\"");
        // The notes alone fill the maximum, so the JSON around them takes the feed past it.
        QTest::newRow("oversized")
            << feed(",\"notes\":\"" + QByteArray(UpdateFeed::maximumSize, 'x') + "\"");
    }
    void refusesBadFeeds() {
        QFETCH(QByteArray, json);
        QString error;
        QVERIFY(!UpdateFeed::parse(json, &error));
        // A refusal must also give its reason.
        QVERIFY(!error.isEmpty());
    }
};

TAMBERLODE_TEST(UpdateFeedTest)
#include "UpdateFeedTest.moc"
