/*
 * Pins down how MoneyText turns a whole number of cents into grouped text and how it reads an
 * amount that was typed. Each direction has a table, and the test function it is named after
 * checks one row at a time. Reading is lenient about a dollar sign, commas, blanks at the ends and
 * several ways to write a negative. The refused rows expect an empty optional, so that a refusal
 * can't be taken for zero.
 */
#include "TamberlodeKit/review/MoneyText.h"
#include "tests/TestRegistry.h"

#include <QtTest>

#include <limits>

using namespace tamberlode;

Q_DECLARE_METATYPE(std::optional<qint64>)

class MoneyTextTest : public QObject {
    Q_OBJECT

private slots:
    void showsGroupedMoney_data() {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0.00";
        QTest::newRow("cents only") << qint64(99) << "0.99";
        // The sign has to come from the whole value, as the dollar part alone is 0 and carries
        // none.
        QTest::newRow("negative cents") << qint64(-5) << "-0.05";
        QTest::newRow("three digits") << qint64(99999) << "999.99";
        QTest::newRow("four digits") << qint64(100000) << "1,000.00";
        QTest::newRow("negative thousands") << qint64(-123456) << "-1,234.56";
        QTest::newRow("millions") << qint64(123456789) << "1,234,567.89";
        QTest::newRow("exact million") << qint64(100000000) << "1,000,000.00";
        QTest::newRow("largest") << std::numeric_limits<qint64>::max()
                                 << "92,233,720,368,547,758.07";
        // Negating this value overflows qint64, so its digits can't be had by flipping the sign
        // first.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min()
                                  << "-92,233,720,368,547,758.08";
    }
    void showsGroupedMoney() {
        QFETCH(qint64, cents);
        QFETCH(QString, text);
        QCOMPARE(MoneyText::text(cents), text);
    }

    void readsTypedAmounts_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<qint64>>("cents");
        const std::optional<qint64> refused;
        QTest::newRow("whole") << "12" << std::optional<qint64>(1200);
        QTest::newRow("tenths") << "12.5" << std::optional<qint64>(1250);
        QTest::newRow("cents") << "12.05" << std::optional<qint64>(1205);
        QTest::newRow("no whole part") << ".5" << std::optional<qint64>(50);
        QTest::newRow("zero whole part") << "0.5" << std::optional<qint64>(50);
        QTest::newRow("trailing point") << "12." << std::optional<qint64>(1200);
        QTest::newRow("grouped") << "1,234.56" << std::optional<qint64>(123456);
        QTest::newRow("dollar") << "$1,234.56" << std::optional<qint64>(123456);
        // The comma goes, which leaves 1234 dollars or 123400 cents, not 12.34.
        QTest::newRow("comma dropped, not a decimal point")
            << "12,34" << std::optional<qint64>(123400);
        QTest::newRow("leading minus") << "-12.34" << std::optional<qint64>(-1234);
        QTest::newRow("trailing minus") << "12.34-" << std::optional<qint64>(-1234);
        QTest::newRow("parentheses") << "(12.34)" << std::optional<qint64>(-1234);
        QTest::newRow("dollar then minus") << "$-12.34" << std::optional<qint64>(-1234);
        QTest::newRow("minus sign") << QStringLiteral("−12.34") << std::optional<qint64>(-1234);
        QTest::newRow("plus") << "+12.34" << std::optional<qint64>(1234);
        // Each negative mark flips the sign once more, so two of them give a positive amount.
        QTest::newRow("minus in parentheses") << "(-12.34)" << std::optional<qint64>(1234);
        QTest::newRow("minus both ends") << "-12.34-" << std::optional<qint64>(1234);
        // A point alone counts as zero, while signs alone are refused below.
        QTest::newRow("lone point") << "." << std::optional<qint64>(0);
        QTest::newRow("blanks around") << " \t12.34 " << std::optional<qint64>(1234);
        // Twelve digits before the point is the limit: the row with thirteen is refused, although
        // its cents would fit in qint64.
        QTest::newRow("twelve digits")
            << "999999999999.99" << std::optional<qint64>(Q_INT64_C(99999999999999));

        QTest::newRow("empty") << "" << refused;
        QTest::newRow("blank") << "  \t" << refused;
        QTest::newRow("only signs") << "$-" << refused;
        // A third decimal is refused, not rounded or cut off.
        QTest::newRow("three decimals") << "12.345" << refused;
        QTest::newRow("two points") << "1.2.3" << refused;
        QTest::newRow("inner space") << "1 234" << refused;
        QTest::newRow("euro") << QStringLiteral("€12.34") << refused;
        QTest::newRow("pound") << QStringLiteral("£12.34") << refused;
        QTest::newRow("thirteen digits") << "1234567890123" << refused;
        // The order matters: a minus is taken inside the parentheses but not before them.
        QTest::newRow("minus before parentheses") << "-(12.34)" << refused;
        QTest::newRow("letter") << "12a" << refused;
        QTest::newRow("two pluses") << "++12" << refused;
        QTest::newRow("arabic-indic digits") << QStringLiteral("١٢.٣٤") << refused;
        QTest::newRow("full-width digits") << QStringLiteral("１２") << refused;
        // Blanks and tabs at the ends are dropped, but a line break there refuses the text.
        QTest::newRow("line break") << "12\n" << refused;
    }
    void readsTypedAmounts() {
        QFETCH(QString, typed);
        QFETCH(std::optional<qint64>, cents);
        QCOMPARE(MoneyText::cents(typed), cents);
    }
};

TAMBERLODE_TEST(MoneyTextTest)
#include "MoneyTextTest.moc"
