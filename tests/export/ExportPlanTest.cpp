/*
 * Checks which files an export produces for a set of statements: their names, their row counts
 * and, in a few cases, their contents. Compact text specs are turned into statements, passed to
 * Exporter::exportFiles with a format and the merge flag, and the resulting list is compared in
 * order. The table covers how accounts are split into files, how they are grouped when merged and
 * what becomes of accounts without rows. Further slots check the account suffix and the test for
 * mixed accounts on their own.
 */
#include "TamberlodeKit/export/ExportPlan.h"
#include "tests/TestRegistry.h"
#include "tests/export/ExportFixtures.h"

#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::exportfixtures;

namespace {

// Statements written as "Name:1234,5678!,-": accounts by number, "-" for one
// without a number, "!" for one without rows. Each account with rows has one
// row whose description names the statement and the account.
QList<ReviewStatement> statementsFrom(const QStringList &specs) {
    QList<ReviewStatement> statements;
    for (const QString &spec : specs) {
        // The name ends at the first colon, so a title used in a spec must not contain one.
        const QString name = spec.section(u':', 0, 0);
        QList<ReviewAccount> accounts;
        // The loop variable is a copy because the markers are stripped from it below. Empty parts
        // are skipped, so a spec with nothing after the colon gives a statement without accounts.
        for (QString number : spec.section(u':', 1).split(u',', Qt::SkipEmptyParts)) {
            const bool empty = number.endsWith(u'!');
            if (empty)
                number.chop(1);
            // The exclamation mark has to be gone by now, or "-!" would not be recognised as an
            // account without a number.
            if (number == u"-")
                number.clear();
            accounts.append(
                account(number, empty ? QList<ReviewRow>{}
                                      : QList<ReviewRow>{row(-100, name + u' ' + number)}));
        }
        statements.append(statement(name, accounts));
    }
    return statements;
}

ExportOptions optionsFor(ExportFormat format, bool merged) {
    ExportOptions options;
    options.format = format;
    options.merged = merged;
    return options;
}

// A fixed time handed to exportFiles keeps the results independent of the clock.
const QDateTime now(QDate(2026, 3, 31), QTime(12, 0), Qt::UTC);

} // namespace

class ExportPlanTest : public QObject {
    Q_OBJECT

private slots:
    void plan_data() {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<bool>("merged");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("rows");

        const auto ofx = ExportFormat::ofx;
        const auto csv = ExportFormat::csv;
        const auto qb3 = ExportFormat::quickBooks3;
        const auto xero = ExportFormat::xero;
        // The account without rows gets no file, yet it still counts for the name: the statement
        // has two accounts, so the file carries the number 1234.
        QTest::newRow("ofx, one account with rows")
            << ofx << false << QStringList{"March:1234,5678!"} << QStringList{"March - 1234.ofx"}
            << QList<int>{1};
        QTest::newRow("ofx, single account") << ofx << false << QStringList{"March:1234"}
                                             << QStringList{"March.ofx"} << QList<int>{1};
        // The merge flag changes nothing for OFX. An account without a number is named by its
        // position, giving "March - 2", April has a single account and needs no suffix, and May
        // has no rows and gets no file.
        QTest::newRow("ofx ignores merging")
            << ofx << true << QStringList{"March:1234,-", "April:1234", "May:9!"}
            << QStringList{"March - 1234.ofx", "March - 2.ofx", "April.ofx"} << QList<int>{1, 1, 1};
        QTest::newRow("QuickBooks split by account")
            << qb3 << false << QStringList{"March:1234,-"}
            << QStringList{"March - 1234 (QuickBooks).csv", "March - 2 (QuickBooks).csv"}
            << QList<int>{1, 1};
        // Unlike the first OFX row, the account without rows does not count for the name here, so
        // the one remaining file has no account suffix.
        QTest::newRow("QuickBooks, one account with rows")
            << qb3 << false << QStringList{"March:1234,-!"} << QStringList{"March (QuickBooks).csv"}
            << QList<int>{1};
        // A statement without rows still produces one file with 0 rows in this format, where OFX
        // leaves it out.
        QTest::newRow("QuickBooks 4, statement without rows")
            << ExportFormat::quickBooks4 << false << QStringList{"March:1234!"}
            << QStringList{"March (QuickBooks 4-column).csv"} << QList<int>{0};
        QTest::newRow("csv shares a file") << csv << false << QStringList{"March:1234,5678"}
                                           << QStringList{"March.csv"} << QList<int>{2};
        QTest::newRow("csv per statement")
            << csv << false << QStringList{"March:1234", "April:!"}
            << QStringList{"March.csv", "April.csv"} << QList<int>{1, 0};
        QTest::newRow("merged csv") << csv << true << QStringList{"March:1234,5678", "April:1234"}
                                    << QStringList{"Statements.csv"} << QList<int>{3};
        // Merged CSV gives one file even with no statements at all, so the result list is not
        // empty.
        QTest::newRow("merged csv without statements")
            << csv << true << QStringList{} << QStringList{"Statements.csv"} << QList<int>{0};
        // Account 1234 appears in two statements but forms one group, so both rows share a file
        // and its name needs no number.
        QTest::newRow("merged Xero, one account")
            << xero << true << QStringList{"March:1234", "April:1234"}
            << QStringList{"Statements (Xero).csv"} << QList<int>{2};
        QTest::newRow("merged Xero, two accounts")
            << xero << true << QStringList{"March:1234", "April:1234", "May:9999"}
            << QStringList{"Statements - 1234 (Xero).csv", "Statements - 9999 (Xero).csv"}
            << QList<int>{2, 1};
        // Accounts without numbers cannot be matched across statements, so each gets its own file.
        // The statement name joins the file name to tell them apart, with the position added for
        // March because it has two accounts.
        QTest::newRow("merged, accounts without numbers stay apart")
            << xero << true << QStringList{"March:1234,-", "April:-"}
            << QStringList{"Statements - 1234 (Xero).csv", "Statements - March - 2 (Xero).csv",
                           "Statements - April (Xero).csv"}
            << QList<int>{1, 1, 1};
        // Merged QuickBooks files are made per account with rows, so without rows there are none,
        // in contrast to merged CSV.
        QTest::newRow("merged without rows")
            << qb3 << true << QStringList{"March:1234!"} << QStringList{} << QList<int>{};
    }
    void plan() {
        QFETCH(ExportFormat, format);
        QFETCH(bool, merged);
        QFETCH(QStringList, statements);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, rows);

        const QList<ExportFile> files =
            Exporter::exportFiles(statementsFrom(statements), optionsFor(format, merged), {}, now);
        // Collecting names and counts first lets a wrong number of files fail as a list mismatch
        // instead of an index out of range.
        QStringList madeNames;
        QList<int> madeRows;
        for (const ExportFile &file : files) {
            madeNames.append(file.name);
            madeRows.append(int(file.rows));
        }
        QCOMPARE(madeNames, names);
        QCOMPARE(madeRows, rows);
    }

    void mergedGroupsKeepStatementOrder() {
        const QList<ExportFile> files =
            Exporter::exportFiles(statementsFrom({"March:1234,9999", "April:1234"}),
                                  optionsFor(ExportFormat::quickBooks3, true), {}, now);
        QCOMPARE(files.size(), 2);
        // Both rows carry the same date, so the order March, April comes from the statements. The
        // fixture's -100 cents appear as -1.00, and the rows of 9999 go to the second file.
        QCOMPARE(files[0].data, QByteArray("Date,Description,Amount\r\n"
                                           "03/07/2026,March 1234,-1.00\r\n"
                                           "03/07/2026,April 1234,-1.00\r\n"));
    }

    void ofxFilesHoldTheirAccount() {
        ReviewStatement s = statementsFrom({"March:1234,5678"}).first();
        // The added row of 0 cents must be exported and counted, giving 2 rows and none left out.
        s.accounts[1].rows.append(row(0, "zero"));
        const QList<ExportFile> files =
            Exporter::exportFiles({s}, optionsFor(ExportFormat::ofx, false), {}, now);
        QCOMPARE(files.size(), 2);
        // The closing angle bracket makes sure that the number ends there and is not the beginning
        // of a longer one.
        QVERIFY(files[1].data.contains("<ACCTID>5678<"));
        QCOMPARE(files[1].rows, 2); // zero amounts too
        QCOMPARE(files[1].zeroRowsLeftOut, 0);
        QCOMPARE(files[1].data.count("<STMTTRN>"), 2);
    }

    void mergedLabelsNameTheFile() {
        ExportLabels labels;
        // The label replaces the default word Statements, while the format suffix is still
        // appended after it.
        labels.merged = QStringLiteral("Kontoauszüge");
        const QList<ExportFile> files = Exporter::exportFiles(
            statementsFrom({"March:1234"}), optionsFor(ExportFormat::xero, true), labels, now);
        QCOMPARE(files.first().name, QStringLiteral("Kontoauszüge (Xero).csv"));
    }

    void mixesAccounts_data() {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<bool>("merged");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<bool>("mixes");

        const auto csv = ExportFormat::csv;
        QTest::newRow("two accounts") << csv << false << QStringList{"March:1234,5678"} << true;
        // Accounts without rows do not count as mixed in, so the second one makes no difference
        // here.
        QTest::newRow("one with rows") << csv << false << QStringList{"March:1234,5678!"} << false;
        QTest::newRow("one each") << csv << false << QStringList{"March:1234", "April:5678"}
                                  << false;
        // The question is asked per file: these two accounts are apart when each statement has its
        // own file and together once merged.
        QTest::newRow("one each, merged")
            << csv << true << QStringList{"March:1234", "April:5678"} << true;
        QTest::newRow("same number, merged")
            << csv << true << QStringList{"March:1234", "April:1234"} << false;
        // Two accounts without numbers are treated as different, in line with the separate files
        // they get in the plan table.
        QTest::newRow("no numbers, merged")
            << csv << true << QStringList{"March:-", "April:-"} << true;
        QTest::newRow("not csv") << ExportFormat::xero << false << QStringList{"March:1234,5678"}
                                 << false;
    }
    void mixesAccounts() {
        QFETCH(ExportFormat, format);
        QFETCH(bool, merged);
        QFETCH(QStringList, statements);
        QFETCH(bool, mixes);
        QCOMPARE(Exporter::mixesAccounts(statementsFrom(statements), optionsFor(format, merged)),
                 mixes);
    }

    void accountSuffixes() {
        const ReviewStatement s = statementsFrom({"March:1234,-!,-"}).first();
        QCOMPARE(Exporter::accountSuffix(s, s.accounts[0]), QStringLiteral(" - 1234"));
        // The position starts at 1 and includes the account without rows in between, so the third
        // account gets 3 and not 2.
        QCOMPARE(Exporter::accountSuffix(s, s.accounts[2]), QStringLiteral(" - 3"));
        // This account is not part of the statement, and the expected suffix for it is " - 1".
        QCOMPARE(Exporter::accountSuffix(s, account("", {})), QStringLiteral(" - 1"));
        const ReviewStatement single = statementsFrom({"April:1234"}).first();
        QCOMPARE(Exporter::accountSuffix(single, single.accounts[0]), QString());
    }

    void longTitlesKeepTheirAccountSuffix() {
        // 150 letters of 3 bytes each make 450 bytes, so the title has to be cut. Both files start
        // from the same title, which leaves the account number to keep their names apart.
        const QString title = QString(150, QChar(0x8A9E));
        const QList<ExportFile> files =
            Exporter::exportFiles(statementsFrom({title + ":1234,5678"}),
                                  optionsFor(ExportFormat::quickBooks4, false), {}, now);
        QCOMPARE(files.size(), 2);
        QVERIFY(files[0].name.endsWith(QStringLiteral(" - 1234 (QuickBooks 4-column).csv")));
        QVERIFY(files[1].name.endsWith(QStringLiteral(" - 5678 (QuickBooks 4-column).csv")));
        QVERIFY(files[0].name.toUtf8().size() <= 255);
    }
};

TAMBERLODE_TEST(ExportPlanTest)
#include "ExportPlanTest.moc"
