/*
 * Tests how a ReviewStatement is built from a parse result and when it may be exported. Readiness
 * needs accounts with rows whose balances match or whose gap or missing check was accepted, issues
 * that are confirmed as they stand now, no date notes left and no doubt about the date order. Most
 * tests start from a statement that balances and spoil one thing at a time. The rest cover the
 * summaries, setting a missing year on rows and reading a day that was typed in.
 */
#include "TamberlodeKit/review/ReviewStatement.h"
#include "TamberlodeKit/reading/StatementResult.h"
#include "tests/TestRegistry.h"
#include "tests/review/ReviewFixtures.h"

#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::fixtures;

using TypedDay = ReviewStatement::TypedDay;
Q_DECLARE_METATYPE(tamberlode::DateOrder)
Q_DECLARE_METATYPE(std::optional<tamberlode::ReviewStatement::TypedDay>)

namespace {

const QString yearUnknown = QStringLiteral("year unknown (no statement period found)");
const QString dateOrderNote =
    QStringLiteral("date 13/25 can't be read in this date order (MM/DD or DD/MM)");
const QString readFlag = QStringLiteral("amount column unclear");

// Takes the accounts as they are. The other fields keep their defaults, so the statement has no
// warnings, hints or scanned pages until a test sets them.
ReviewStatement statementOf(QList<ReviewAccount> accounts) {
    return {.id = QUuid::createUuid(), .accounts = std::move(accounts)};
}

// One balancing bank account of the given rows.
ReviewStatement balancedStatement(const QList<qint64> &amounts) {
    // The closing balance must start as a value, because the loop adds to it through the optional.
    // Amounts 100 and -40 end at a closing balance of 60, and an empty list gives an account with
    // no rows and 0 at both ends.
    ReviewAccount a = account(false, 0, 0);
    for (qint64 cents : amounts) {
        a.rows.append(row(cents));
        *a.closing += cents;
    }
    return statementOf({a});
}

// A result with something in each place the conversion has to sort out: a row with a date flag and
// a read flag, an account flag, a scanned page flag and a true warning. The bank account adds up,
// 100000 + 250000 = 350000, and the card has neither rows nor balances.
StatementResult sampleResult() {
    Transaction paid;
    paid.date = Day{2024, 1, 3};
    paid.description = QStringLiteral("Payroll");
    paid.cents = 250000;
    paid.balance = 350000;
    paid.account = QStringLiteral("1234");
    paid.page = 1;
    paid.flags = {yearUnknown, readFlag};

    AccountResult bank;
    bank.number = QStringLiteral("1234");
    bank.opening = 100000;
    bank.closing = 350000;
    bank.transactions = {paid};
    bank.reconciled = true;
    bank.flags = {QStringLiteral("closing balance taken from the rows")};
    bank.endsFromRunningBalance = true;

    AccountResult card;
    card.number = QStringLiteral("9876");
    card.isCard = true;
    card.kind = AccountKind::card;

    StatementResult result;
    result.accounts = {bank, card};
    result.flags = {QStringLiteral("page 2 has no text layer"),
                    QStringLiteral("two statement periods found")};
    result.periodStart = Day{2023, 12, 15};
    result.periodEnd = Day{2024, 1, 14};
    result.scannedPages = {2, 3, 4};
    result.hints.dayFirstDates = 2;
    return result;
}

} // namespace

class ReviewStatementTest : public QObject {
    Q_OBJECT

private slots:
    void buildsFromResult() {
        const StatementResult result = sampleResult();
        const QUuid id = QUuid::createUuid();
        const QList<QSizeF> sizes(4, QSizeF(612, 792));
        const ReviewStatement s = ReviewStatement::fromResult(
            id, QStringLiteral("March"), QUrl::fromLocalFile(QStringLiteral("/tmp/March.pdf")),
            QStringLiteral("tabc"), sizes, result, DateOrder::dayFirst);

        QCOMPARE(s.id, id);
        QCOMPARE(s.name, QStringLiteral("March"));
        QCOMPARE(s.fingerprint, QStringLiteral("tabc"));
        QCOMPARE(s.pageSizes, sizes);
        QCOMPARE(s.periodStart, result.periodStart);
        QCOMPARE(s.periodEnd, result.periodEnd);
        QCOMPARE(s.scannedPages, result.scannedPages);
        QCOMPARE(s.hints, result.hints);
        QCOMPARE(s.dateOrder, DateOrder::dayFirst);
        // The flag about page 2 is left out here because scannedPages already tells of it. Kept as
        // a warning, it would be counted a second time among the notes.
        QCOMPARE(s.warnings, QStringList{QStringLiteral("two statement periods found")});
        QVERIFY(!s.unsavedEdits && !s.confirmedIssues);

        QCOMPARE(s.accounts.size(), 2);
        const ReviewAccount &bank = s.accounts[0];
        QCOMPARE(bank.number, QStringLiteral("1234"));
        QCOMPARE(bank.opening, Cents(100000));
        QCOMPARE(bank.closing, Cents(350000));
        QVERIFY(bank.endsFromRunningBalance);
        QCOMPARE(bank.notes, result.accounts[0].flags);
        QCOMPARE(bank.rows.size(), 1);
        QCOMPARE(bank.rows[0].dateNote, yearUnknown);
        QCOMPARE(bank.rows[0].readFlags, QStringList{readFlag});
        const ReviewAccount &card = s.accounts[1];
        QVERIFY(card.isCard);
        QCOMPARE(card.kind, AccountKind::card);
        QCOMPARE(card.opening, none);
        QVERIFY(!card.confirmedGap && !card.confirmedUnchecked);

        // Every build gives new account and row ids.
        const ReviewStatement again = ReviewStatement::fromResult(
            id, s.name, s.url, s.fingerprint, sizes, result, DateOrder::dayFirst);
        QVERIFY(again.accounts[0].id != bank.id);
        QVERIFY(again.accounts[1].id != card.id);
        QVERIFY(again.accounts[0].rows[0].id != bank.rows[0].id);
        QVERIFY(bank.id != card.id);

        // One note for the scanned pages however many, one warning, one account note.
        QCOMPARE(s.issues(), (ReviewIssues{.flaggedRows = 1, .notes = 3, .dateOrder = false}));
        // The row has one date note, and it is of the missing year kind, so both counts see it. In
        // the issues above, the same row counts once although it has two reasons.
        QCOMPARE(s.yearUnknownCount(), 1);
        QCOMPARE(s.dateNoteCount(), 1);
        // Three of the four pages are scanned, which is not all of them.
        QVERIFY(!s.allPagesScanned());
        QVERIFY(!s.readyToExport());
    }

    void emptyResultIsNeverReady() {
        const ReviewStatement s = ReviewStatement::fromResult(
            QUuid::createUuid(), {}, {}, {}, {}, StatementResult{}, DateOrder::monthFirst);
        QVERIFY(s.accounts.isEmpty());
        // With no accounts there is nothing out of balance, yet this must not pass as balanced.
        // The issues do count as confirmed, since there are none, so readiness has to be refused
        // for lack of accounts.
        QVERIFY(!s.allBalance());
        QVERIFY(!s.allProven());
        QVERIFY(!s.allPagesScanned());
        QVERIFY(s.issuesConfirmed());
        QVERIFY(!s.readyToExport());
    }

    void summaries() {
        // The rows add up to the closing balance, 100 + 200 = 300, but the balance printed on the
        // second row says 250. The other account has no closing balance to check against.
        ReviewAccount first = account(false, 0, 300, {{100, none}, {200, 250}});
        ReviewAccount second = account(true, 0, std::nullopt, {{-50, none}});
        second.rows[0].dateNote = dateOrderNote;
        ReviewStatement s = statementOf({first, second});
        s.pageSizes = {QSizeF(595, 842), QSizeF(595, 842)};
        s.scannedPages = {1, 2};

        QCOMPARE(s.rowCount(), 3);
        // The note is about the date order, so it counts as a date note but not as a missing year.
        QCOMPARE(s.dateNoteCount(), 1);
        QCOMPARE(s.yearUnknownCount(), 0);
        QCOMPARE(s.likelyRowCount(), 2);
        QVERIFY(s.allPagesScanned());
        QVERIFY(!s.allBalance());
        QVERIFY(s.hasUnsettledAccount());
        // Looks up an account by the id of one of its rows. The rows were copied into the
        // statement with their ids, so the id from the local account still finds them.
        QCOMPARE(s.accountIndex(second.rows[0].id), qsizetype(1));
        QCOMPARE(s.accountIndex(QUuid::createUuid()), std::nullopt);

        ReviewStatement proven = balancedStatement({100, -40});
        QVERIFY(proven.allBalance());
        QVERIFY(proven.allProven());
        // An end balance taken from the running balances still balances, but it proves nothing
        // about the rows.
        proven.accounts[0].endsFromRunningBalance = true;
        QVERIFY(proven.allBalance());
        QVERIFY(!proven.allProven());
        // Put back first, so that the warning alone is what denies the proof.
        proven.accounts[0].endsFromRunningBalance = false;
        proven.warnings = {QStringLiteral("two statement periods found")};
        QVERIFY(!proven.allProven());
    }

    void confirmationFreezesTheIssues() {
        ReviewStatement s = balancedStatement({100, 200, 300, 400});
        for (int i = 0; i < 3; ++i)
            s.accounts[0].rows[i].readFlags = {readFlag};
        s.warnings = {QStringLiteral("two statement periods found")};
        // Three of the four rows carry a flag, and the one warning is the only note.
        const ReviewIssues issues{.flaggedRows = 3, .notes = 1, .dateOrder = false};
        QCOMPARE(s.issues(), issues);
        QVERIFY(!s.issuesConfirmed());
        QVERIFY(!s.readyToExport());

        s.confirmIssues();
        QCOMPARE(s.confirmedIssues, issues);
        QVERIFY(s.readyToExport());

        const ReviewRow unchecked = s.accounts[0].rows[1];
        // Fewer issues than were confirmed, 2 instead of 3, still undo the confirmation, because
        // the stored counts must equal the present ones.
        s.accounts[0].rows[1].markChecked();
        QCOMPARE(s.issues().flaggedRows, 2);
        QVERIFY(!s.issuesConfirmed());
        // The confirmed counts were kept all along, so returning to the same issues makes them
        // valid again without confirming anew.
        s.accounts[0].rows[1] = unchecked;
        QVERIFY(s.issuesConfirmed());

        s.clearIssueConfirmation();
        QVERIFY(!s.confirmedIssues);
        QVERIFY(!s.issuesConfirmed());
    }

    void dateOrderInDoubt_data() {
        QTest::addColumn<int>("dayFirstDates");
        QTest::addColumn<int>("monthFirstDates");
        QTest::addColumn<int>("otherCurrency");
        QTest::addColumn<DateOrder>("order");
        QTest::addColumn<bool>("inDoubt");

        // Read day first, the order is doubted only when all the telling dates are month first.
        // Read month first, it is doubted when all the telling dates are day first, and also when
        // another currency was seen, even if the dates themselves speak for month first.
        const DateOrder mf = DateOrder::monthFirst;
        const DateOrder df = DateOrder::dayFirst;
        QTest::newRow("only day-first, read month first") << 4 << 0 << 0 << mf << true;
        QTest::newRow("only day-first, read day first") << 4 << 0 << 3 << df << false;
        QTest::newRow("only month-first, read day first") << 0 << 3 << 0 << df << true;
        QTest::newRow("only month-first, read month first") << 0 << 3 << 0 << mf << false;
        QTest::newRow("only month-first, month first, pounds") << 0 << 3 << 1 << mf << true;
        QTest::newRow("both, read day first") << 2 << 2 << 1 << df << false;
        QTest::newRow("both, read month first") << 2 << 2 << 0 << mf << false;
        QTest::newRow("both, month first, pounds") << 2 << 2 << 1 << mf << true;
        QTest::newRow("neither, day first, pounds") << 0 << 0 << 1 << df << false;
        QTest::newRow("neither, month first, pounds") << 0 << 0 << 1 << mf << true;
    }
    void dateOrderInDoubt() {
        QFETCH(int, dayFirstDates);
        QFETCH(int, monthFirstDates);
        QFETCH(int, otherCurrency);
        QFETCH(DateOrder, order);
        QFETCH(bool, inDoubt);

        // The account balances and has no flags, so readiness below hangs on the date order alone.
        ReviewStatement s = balancedStatement({100});
        s.hints.dayFirstDates = dayFirstDates;
        s.hints.monthFirstDates = monthFirstDates;
        s.hints.otherCurrency = otherCurrency;
        s.hints.poundSigns = otherCurrency;
        s.dateOrder = order;
        QCOMPARE(s.dateOrderInDoubt(), inDoubt);
        QCOMPARE(s.issues().dateOrder, inDoubt);
        QCOMPARE(s.readyToExport(), !inDoubt);
    }

    void readiness_data() {
        QTest::addColumn<QList<qint64>>("amounts");
        QTest::addColumn<Cents>("closing");
        QTest::addColumn<bool>("confirmAccount");
        QTest::addColumn<QString>("rowNote");
        QTest::addColumn<bool>("confirmIssues");
        QTest::addColumn<bool>("ready");

        const QList<qint64> one{100};
        // Both confirmations are given here and still do not help: a statement without rows has
        // nothing to export.
        QTest::newRow("no rows") << QList<qint64>{} << Cents(0) << true << QString() << true
                                 << false;
        QTest::newRow("balances, no issues")
            << one << Cents(100) << false << QString() << false << true;
        // The single row of 100 misses the closing balance of 50. In the unchecked cases there is
        // no closing balance at all, which needs its own acceptance in the same way.
        QTest::newRow("gap") << one << Cents(50) << false << QString() << false << false;
        QTest::newRow("gap accepted") << one << Cents(50) << true << QString() << false << true;
        QTest::newRow("unchecked") << one << none << false << QString() << false << false;
        QTest::newRow("unchecked accepted") << one << none << true << QString() << false << true;
        QTest::newRow("read flag") << one << Cents(100) << false << readFlag << false << false;
        QTest::newRow("read flag confirmed")
            << one << Cents(100) << false << readFlag << true << true;
        // Unlike a read flag, a date note cannot be confirmed away; the date itself has to be put
        // right.
        QTest::newRow("date note confirmed")
            << one << Cents(100) << false << dateOrderNote << true << false;
    }
    void readiness() {
        QFETCH(QList<qint64>, amounts);
        QFETCH(Cents, closing);
        QFETCH(bool, confirmAccount);
        QFETCH(QString, rowNote);
        QFETCH(bool, confirmIssues);
        QFETCH(bool, ready);

        ReviewStatement s = balancedStatement(amounts);
        ReviewAccount &a = s.accounts[0];
        // Must be set before confirm(), which accepts the state the account is in at that moment.
        a.closing = closing;
        if (confirmAccount)
            a.confirm();
        // Read flags and date notes live in different fields, so the text decides which one is
        // filled. The case without rows has an empty note and never reaches rows[0].
        if (rowNote == readFlag)
            a.rows[0].readFlags = {rowNote};
        else if (!rowNote.isEmpty())
            a.rows[0].dateNote = rowNote;
        // Comes last because it freezes the issue counts; a note added afterwards would make the
        // confirmation stale.
        if (confirmIssues)
            s.confirmIssues();
        QCOMPARE(s.readyToExport(), ready);
    }

    void setYear_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("changed");
        QTest::addColumn<Day>("leapDay");

        // 2000 is a leap year, so 29 February can stand in the row while its year is unknown. This
        // date is also the expected result wherever the row cannot be moved.
        const Day unchanged{2000, 2, 29};
        QTest::newRow("1899 is out of range") << 1899 << 0 << unchanged;
        QTest::newRow("2201 is out of range") << 2201 << 0 << unchanged;
        // The counts cover the two rows with a missing year. 15 March exists in each year, 29
        // February only in leap years, so 1900, 2023 and 2200 change one row and 2024 changes two.
        // 1899 and 2201 are refused outright and change none.
        QTest::newRow("1900 has no 29 February") << 1900 << 1 << unchanged;
        QTest::newRow("2023 has no 29 February") << 2023 << 1 << unchanged;
        QTest::newRow("2024 is a leap year") << 2024 << 2 << Day{2024, 2, 29};
        QTest::newRow("2200 is the last year") << 2200 << 1 << unchanged;
    }
    void setYear() {
        QFETCH(int, year);
        QFETCH(int, changed);
        QFETCH(Day, leapDay);

        ReviewAccount a = account(false, 0, 0, {{0, none}, {0, none}, {0, none}, {0, none}});
        const QList<Day> dates{{2000, 2, 29}, {2000, 3, 15}, {2000, 1, 10}, {2000, 4, 1}};
        for (int i = 0; i < dates.size(); ++i)
            a.rows[i].date = dates[i];
        a.rows[0].dateNote = yearUnknown;
        a.rows[1].dateNote = yearUnknown;
        a.rows[2].dateNote = dateOrderNote;
        // The statement gets a copy of the account, so a keeps the rows as they were for the
        // comparisons at the end.
        ReviewStatement s = statementOf({a});

        const Day unchanged = dates[0];
        QCOMPARE(s.setYear(year), changed);
        const ReviewRows &rows = s.accounts[0].rows;
        QCOMPARE(rows[0].date, leapDay);
        // A row whose day does not exist in the new year keeps its old date and its note and is
        // not marked as edited, so it goes on asking for a year.
        QCOMPARE(rows[0].yearUnknown(), leapDay == unchanged);
        QCOMPARE(rows[0].edited, leapDay != unchanged);
        QCOMPARE(rows[1].date, (changed > 0 ? Day{year, 3, 15} : dates[1]));
        QCOMPARE(rows[1].hasDateNote(), changed == 0);
        QCOMPARE(rows[1].edited, changed > 0);
        // Rows without a missing year are left alone.
        QCOMPARE(rows[2], a.rows[2]);
        QCOMPARE(rows[3], a.rows[3]);
    }

    void typedDay_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<DateOrder>("order");
        QTest::addColumn<bool>("withPeriod");
        QTest::addColumn<bool>("rowYearUnknown");
        QTest::addColumn<std::optional<TypedDay>>("result");

        const DateOrder mf = DateOrder::monthFirst;
        const DateOrder df = DateOrder::dayFirst;
        const std::optional<TypedDay> nothing;
        // The flag says that the year is certain, so the row's note about a missing year need not
        // stay.
        const auto settled = [](int y, int m, int d) {
            return std::optional<TypedDay>(TypedDay{Day{y, m, d}, true});
        };
        QTest::newRow("unreadable") << "5th of May" << mf << true << false << nothing;
        // A typed year wins over both the statement period and the row: 5 March 2024 is accepted
        // although it lies outside the period set below.
        QTest::newRow("with year") << "3/5/2024" << mf << true << true << settled(2024, 3, 5);
        QTest::newRow("with year, day first")
            << "3/5/24" << df << false << true << settled(2024, 5, 3);
        // The ISO form has a fixed order, so reading day first does not turn it into 3 May.
        QTest::newRow("iso") << "2024-03-05" << df << false << false << settled(2024, 3, 5);
        QTest::newRow("31/02 with year") << "31/02/2024" << df << false << false << nothing;
        // The period runs from 15 December 2023 to 14 January 2024, so the year follows from the
        // day: 28 December falls in 2023 and 5 January in 2024. That also settles a row whose year
        // was unknown.
        QTest::newRow("period: December") << "12/28" << mf << true << true << settled(2023, 12, 28);
        QTest::newRow("period: January") << "5/1" << df << true << false << settled(2024, 1, 5);
        QTest::newRow("no period: row's year")
            << "3/5" << mf << false << false << settled(2022, 3, 5);
        // Without a period the row's own year is borrowed, and here that year is itself in doubt.
        // The day is taken, but the result is marked as not settled.
        QTest::newRow("no period, year unknown: note stays")
            << "3/5" << mf << false << true
            << std::optional<TypedDay>(TypedDay{Day{2022, 3, 5}, false});
        QTest::newRow("no period: no 29 February in the row's year")
            << "2/29" << mf << false << false << nothing;
    }
    void typedDay() {
        QFETCH(QString, text);
        QFETCH(DateOrder, order);
        QFETCH(bool, withPeriod);
        QFETCH(bool, rowYearUnknown);
        QFETCH(std::optional<TypedDay>, result);

        ReviewStatement s = balancedStatement({100});
        s.dateOrder = order;
        if (withPeriod) {
            s.periodStart = Day{2023, 12, 15};
            s.periodEnd = Day{2024, 1, 14};
        }
        ReviewRow r = s.accounts[0].rows[0];
        // 2022 lies outside the period's two years, so a result shows whether its year came from
        // the row or from the period.
        r.date = Day{2022, 7, 1};
        if (rowYearUnknown)
            r.dateNote = yearUnknown;
        QCOMPARE(s.day(text, r), result);
    }
};

TAMBERLODE_TEST(ReviewStatementTest)
#include "ReviewStatementTest.moc"
