/*
 * Pins down how DateText writes a date and how it reads one that was typed, with the month or the
 * day first. Fixed dates are compared with exact strings, a table of typed strings goes through
 * partialDate, and day is then shown to complete a reading with a year handed to it. The first
 * block of the table must be read and the second refused, which shows as an empty optional. The
 * test functions share no state.
 */
#include "TamberlodeKit/review/DateText.h"
#include "tests/TestRegistry.h"

#include <QtTest>

using namespace tamberlode;

// Gives the enum a meta type for use as a column of a QTest table; the macro has to stand at
// global scope.
Q_DECLARE_METATYPE(tamberlode::DateOrder)

namespace {
constexpr int none = -1;
}

class DateTextTest : public QObject {
    Q_OBJECT

private slots:
    void showsDaysInEitherOrder() {
        // Both numbers are below 13, so a swapped order would still look like a date and only the
        // exact text tells the two apart.
        const Day fifthOfMarch{2024, 3, 5};
        QCOMPARE(DateText::text(fifthOfMarch, DateOrder::monthFirst), QStringLiteral("03/05/2024"));
        QCOMPARE(DateText::text(fifthOfMarch, DateOrder::dayFirst), QStringLiteral("05/03/2024"));
        QCOMPARE(DateText::shortText(fifthOfMarch, DateOrder::monthFirst), QStringLiteral("03/05"));
        QCOMPARE(DateText::shortText(fifthOfMarch, DateOrder::dayFirst), QStringLiteral("05/03"));
        QCOMPARE(DateText::text(Day{987, 12, 31}, DateOrder::monthFirst),
                 QStringLiteral("12/31/0987"));
    }

    void splitsAtSeparators() {
        // Empty fields are dropped: the four separators here would otherwise give five pieces, two
        // of them empty.
        QCOMPARE(DateText::fields(QStringLiteral("3//5.24-")),
                 (QStringList{QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("24")}));
        QCOMPARE(DateText::fields(QStringLiteral("--")), QStringList());
    }

    // year `none` means a date read without a year; month `none` means refused.
    void readsTypedDates_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<DateOrder>("order");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");

        const auto mf = DateOrder::monthFirst;
        const auto df = DateOrder::dayFirst;
        QTest::newRow("slash") << "3/5" << mf << none << 3 << 5;
        QTest::newRow("dots") << "03.05" << mf << none << 3 << 5;
        QTest::newRow("dash") << "3-5" << mf << none << 3 << 5;
        QTest::newRow("doubled separator") << "3//5" << mf << none << 3 << 5;
        QTest::newRow("trailing separator") << "3/5/" << mf << none << 3 << 5;
        QTest::newRow("blanks around") << " \t3/5 " << mf << none << 3 << 5;
        QTest::newRow("two-digit year") << "3/5/24" << mf << 2024 << 3 << 5;
        QTest::newRow("four-digit year") << "3/5/2024" << mf << 2024 << 3 << 5;
        // 13/5 is read only because the day comes first; with the month first the same text is
        // refused further down, not swapped.
        QTest::newRow("day first") << "13/5" << df << none << 5 << 13;
        // Without a year, 29 February is accepted, since some years have that day; day() decides
        // once the year is known.
        QTest::newRow("29 February without year") << "02/29" << mf << none << 2 << 29;
        QTest::newRow("29 February of a leap year") << "29/2/24" << df << 2024 << 2 << 29;
        QTest::newRow("iso month first") << "2024-03-05" << mf << 2024 << 3 << 5;
        QTest::newRow("iso day first") << "2024-03-05" << df << 2024 << 3 << 5;

        QTest::newRow("three-digit year") << "3/5/124" << mf << none << none << none;
        QTest::newRow("year first with slashes") << "2024/03/05" << mf << none << none << none;
        QTest::newRow("iso invalid day") << "2024-02-30" << mf << none << none << none;
        QTest::newRow("month 13") << "13/5" << mf << none << none << none;
        QTest::newRow("29 February of a common year") << "2/29/23" << mf << none << none << none;
        QTest::newRow("one field") << "35" << mf << none << none << none;
        QTest::newRow("four fields") << "1/2/3/4" << mf << none << none << none;
        // The length of a field counts, not just its value: 005 would be 5.
        QTest::newRow("three-digit day") << "3/005" << mf << none << none << none;
        QTest::newRow("letters") << "Mar/5" << mf << none << none << none;
        QTest::newRow("signed") << "+3/5" << mf << none << none << none;
        QTest::newRow("day zero") << "3/0" << mf << none << none << none;
        // QChar::isDigit accepts these digits, so a reader relying on it would let them through.
        QTest::newRow("arabic-indic digits") << QStringLiteral("٣/٥") << mf << none << none << none;
        QTest::newRow("full-width digits") << QStringLiteral("３/５") << mf << none << none << none;
        QTest::newRow("empty") << "" << mf << none << none << none;
        QTest::newRow("line break inside") << "3/\n5" << mf << none << none << none;
    }
    void readsTypedDates() {
        QFETCH(QString, typed);
        QFETCH(DateOrder, order);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        const auto read = DateText::partialDate(typed, order);
        if (month == none) {
            QVERIFY(!read);
            return;
        }
        QVERIFY(read);
        QCOMPARE(*read,
                 (PartialDate{year == none ? std::nullopt : std::optional<int>(year), month, day}));
    }

    void fillsTheMissingYear() {
        QCOMPARE(DateText::day(QStringLiteral("02/29"), DateOrder::monthFirst, 2024),
                 (Day{2024, 2, 29}));
        QVERIFY(!DateText::day(QStringLiteral("02/29"), DateOrder::monthFirst, 2023));
        // The year passed in only fills a gap: the typed 23 wins over 2030.
        QCOMPARE(DateText::day(QStringLiteral("5/3/23"), DateOrder::dayFirst, 2030),
                 (Day{2023, 3, 5}));
        QVERIFY(!DateText::day(QStringLiteral("5/3/2x"), DateOrder::dayFirst, 2030));
    }
};

TAMBERLODE_TEST(DateTextTest)
#include "DateTextTest.moc"
