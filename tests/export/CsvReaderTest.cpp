/*
 * Feeds byte strings to readCsv and checks both of its outcomes: a parsed document for well-formed
 * text and an absent one for the rest. The reads table gives the expected byte-order-mark flag and
 * records, while the refuses table needs just the input, since a refusal carries no reason.
 */
#include "tests/export/CsvReader.h"
#include "tests/TestRegistry.h"

#include <QtTest>

using namespace tamberlode::testing;

using Records = QList<QStringList>;

class CsvReaderTest : public QObject {
    Q_OBJECT

private slots:
    void reads_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("byteOrderMark");
        QTest::addColumn<Records>("records");

        // No bytes means no records, which is a valid document and not a refusal.
        QTest::newRow("empty") << QByteArray() << false << Records{};
        QTest::newRow("plain cells")
            << QByteArray("a,b\r\nc,d\r\n") << false << Records{{"a", "b"}, {"c", "d"}};
        QTest::newRow("empty cells") << QByteArray(",x,\r\n") << false << Records{{"", "x", ""}};
        QTest::newRow("quoted comma") << QByteArray("\"Coffee, large\",-4.50\r\n") << false
                                      << Records{{"Coffee, large", "-4.50"}};
        // After hi come three quotes: the first two stand for one quote in the cell and the third
        // closes it.
        QTest::newRow("doubled quotes")
            << QByteArray("\"say \"\"hi\"\"\"\r\n") << false << Records{{"say \"hi\""}};
        QTest::newRow("quoted line feed and spaces")
            << QByteArray("\" a\nb \"\r\n") << false << Records{{" a\nb "}};
        // The literal is split because a hex escape takes in every hex digit that follows, and the
        // D and a of Date are hex digits.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                       "Date\r\n")
                                         << true << Records{{"Date"}};
        QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9\r\n") << false
                               << Records{{QStringLiteral("café")}};
    }
    void reads() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, byteOrderMark);
        QFETCH(Records, records);
        const std::optional<CsvDocument> document = readCsv(bytes);
        // A failed QVERIFY leaves the slot, so the dereferences below never touch an absent
        // document.
        QVERIFY(document);
        QCOMPARE(document->byteOrderMark, byteOrderMark);
        QCOMPARE(document->records, records);
    }

    void refuses_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no CR LF at the end") << QByteArray("a,b");
        QTest::newRow("bare line feed") << QByteArray("a\nb\r\n");
        QTest::newRow("quote inside a cell") << QByteArray("a\"b\r\n");
        // The CR LF is read as cell content here, because the quote is still open when the text
        // ends.
        QTest::newRow("unterminated quote") << QByteArray("\"ab\r\n");
        QTest::newRow("text after a quote") << QByteArray("\"a\"b\r\n");
        QTest::newRow("trailing comma at the end") << QByteArray("a,");
    }
    void refuses() {
        QFETCH(QByteArray, bytes);
        QVERIFY(!readCsv(bytes));
    }
};

TAMBERLODE_TEST(CsvReaderTest)
#include "CsvReaderTest.moc"
