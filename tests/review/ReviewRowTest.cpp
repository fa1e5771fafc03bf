/*
 * Checks how a parsed Transaction becomes a ReviewRow and how that row answers for its doubts.
 * Conversion copies the plain fields, gives the row an id of its own and sorts the parser's flags
 * into one date note and a list of read flags. Those two feed reasons(), which shrinks once the
 * row is marked checked. The flags are told apart by their text, so the strings here have to keep
 * the wording that the conversion looks for.
 */
#include "TamberlodeKit/review/ReviewRow.h"
#include "TamberlodeKit/reading/StatementResult.h"
#include "tests/TestRegistry.h"

#include <QtTest>

#include <optional>

using namespace tamberlode;

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
const QString yearUnknown = QStringLiteral("year unknown (no statement period found)");
// 13/25 fits neither order, as neither number can be a month. Unlike a missing year, this note can
// be settled by checking the row.
const QString dateOrder =
    QStringLiteral("date 13/25 can't be read in this date order (MM/DD or DD/MM)");
} // namespace

class ReviewRowTest : public QObject {
    Q_OBJECT

private slots:
    void copiesTheTransaction() {
        Transaction transaction;
        transaction.date = Day{2024, 1, 31};
        transaction.description = QStringLiteral("Coffee");
        transaction.cents = -450;
        transaction.balance = 10050;
        transaction.account = QStringLiteral("1234");
        transaction.page = 2;
        transaction.box = QRectF(10, 20, 300, 12);
        const ReviewRow row = ReviewRow::fromTransaction(transaction);
        // The same transaction is converted twice to show that the id comes from the conversion
        // and not from the transaction's contents.
        const ReviewRow again = ReviewRow::fromTransaction(transaction);
        QVERIFY(!row.id.isNull());
        QVERIFY(row.id != again.id);
        QCOMPARE(row.date, transaction.date);
        QCOMPARE(row.description, transaction.description);
        QCOMPARE(row.cents, transaction.cents);
        QCOMPARE(row.balance, transaction.balance);
        QCOMPARE(row.page, transaction.page);
        QCOMPARE(row.box, transaction.box);
        QVERIFY(!row.checked && !row.edited);
        // The transaction carried no flags, so there is no date note, and the fields that belong
        // to the review start out empty.
        QVERIFY(!row.category && !row.suggestedCategory && !row.dateNote);
    }

    void sortsTheFlags_data() {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<std::optional<QString>>("dateNote");
        QTest::addColumn<QStringList>("readFlags");

        const QString odd = QStringLiteral("amount column unclear");
        QTest::newRow("none") << QStringList{} << std::optional<QString>{} << QStringList{};
        // A running balance mismatch found by the parser is not kept on the row in either place,
        // while the flag next to it survives.
        QTest::newRow("balance break dropped")
            << QStringList{QStringLiteral("running balance doesn't match (expected 1.00)"), odd}
            << std::optional<QString>{} << QStringList{odd};
        // A row has room for one date note. The year note comes first and is kept; the date order
        // flag after it is lost altogether and does not fall back into the read flags.
        QTest::newRow("first date flag wins, second dropped")
            << QStringList{yearUnknown, odd, dateOrder} << std::optional<QString>(yearUnknown)
            << QStringList{odd};
        QTest::newRow("date order note")
            << QStringList{odd, dateOrder} << std::optional<QString>(dateOrder) << QStringList{odd};
        // Being outside the period is an ordinary read flag, so it does not take the place of the
        // date note even though it comes first in the list. The year note after it still gets
        // there.
        QTest::newRow("impossible day waits for the year")
            << QStringList{QStringLiteral("date is outside the statement period"),
                           QStringLiteral("year unknown (this day does not exist in 2026)")}
            << std::optional<QString>(
                   QStringLiteral("year unknown (this day does not exist in 2026)"))
            << QStringList{QStringLiteral("date is outside the statement period")};
        QTest::newRow("date without the phrase is a read flag")
            << QStringList{QStringLiteral("date taken from the row above")}
            << std::optional<QString>{}
            << QStringList{QStringLiteral("date taken from the row above")};
    }
    void sortsTheFlags() {
        QFETCH(QStringList, flags);
        QFETCH(std::optional<QString>, dateNote);
        QFETCH(QStringList, readFlags);
        Transaction transaction;
        transaction.flags = flags;
        const ReviewRow row = ReviewRow::fromTransaction(transaction);
        QCOMPARE(row.dateNote, dateNote);
        QCOMPARE(row.readFlags, readFlags);
    }

    void reasonsAndChecking_data() {
        QTest::addColumn<std::optional<QString>>("dateNote");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QStringList>("reasons");
        QTest::addColumn<QStringList>("reasonsOnceChecked");

        const QStringList flags{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("flags only") << std::optional<QString>{} << false << flags << QStringList{};
        // The row holds flags a and b here as well, yet gives no reasons because it starts out
        // checked.
        QTest::newRow("already checked")
            << std::optional<QString>{} << true << QStringList{} << QStringList{};
        QTest::newRow("date order note goes when checked")
            << std::optional<QString>(dateOrder) << false << (QStringList{dateOrder} + flags)
            << QStringList{};
        // Checking a row cannot supply a year, so this note outlives it while a and b go.
        QTest::newRow("year unknown stays when checked")
            << std::optional<QString>(yearUnknown) << false << (QStringList{yearUnknown} + flags)
            << QStringList{yearUnknown};
    }
    void reasonsAndChecking() {
        QFETCH(std::optional<QString>, dateNote);
        QFETCH(bool, checked);
        QFETCH(QStringList, reasons);
        QFETCH(QStringList, reasonsOnceChecked);
        ReviewRow row{.readFlags = {QStringLiteral("a"), QStringLiteral("b")},
                      .checked = checked,
                      .dateNote = dateNote};
        // The order counts in this comparison: the date note comes before the read flags.
        QCOMPARE(row.reasons(), reasons);
        QCOMPARE(row.hasReasons(), !reasons.isEmpty());
        // One case starts out checked and must still be checked afterwards, so this sets the mark
        // and does not toggle it.
        row.markChecked();
        QVERIFY(row.checked);
        QCOMPARE(row.reasons(), reasonsOnceChecked);
        QCOMPARE(row.hasReasons(), !reasonsOnceChecked.isEmpty());
    }

    void acceptsSuggestions() {
        ReviewRow row{.category = QStringLiteral("Groceries")};
        // There is no suggestion yet, so accepting must leave the present category alone and not
        // clear it.
        row.acceptSuggestion();
        QCOMPARE(row.category, QStringLiteral("Groceries"));

        row.suggestedCategory = QStringLiteral("Dining");
        // A suggestion replaces the category that was there and is used up, so accepting a second
        // time would change nothing.
        row.acceptSuggestion();
        QCOMPARE(row.category, QStringLiteral("Dining"));
        QVERIFY(!row.suggestedCategory);
    }
};

TAMBERLODE_TEST(ReviewRowTest)
#include "ReviewRowTest.moc"
