/*
 * Checks how export file names are built from titles, how clashing names are told apart and which
 * identifying columns an export gains. Exporter::fileName cleans and shortens a title and adds
 * suffix and extension; uniqueName then numbers the result if it is taken. The limit in play is
 * 255 bytes of UTF-8, so lengths matter in bytes as well as in letters. The column tests build
 * small statements with the shared fixtures and compare whole option sets.
 */
#include "TamberlodeKit/export/ExportNames.h"
#include "TamberlodeKit/text/Unicode.h"
#include "tests/TestRegistry.h"
#include "tests/export/ExportFixtures.h"

#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::exportfixtures;

namespace {

// Counts pieces, not UTF-16 units: a flag emoji is one piece but four units, so 100 flags make a
// string of 400 units.
QString repeated(const QString &piece, int times) {
    return piece.repeated(times);
}

} // namespace

class ExportNamesTest : public QObject {
    Q_OBJECT

private slots:
    void fileNames_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<QString>("name");

        const auto csv = ExportFormat::csv;
        QTest::newRow("plain") << "March" << csv << "March.csv";
        QTest::newRow("ofx extension") << "March" << ExportFormat::ofx << "March.ofx";
        QTest::newRow("xero is csv") << "March (Xero)" << ExportFormat::xero << "March (Xero).csv";
        // These characters become hyphens, whereas those in the next row are dropped without a
        // replacement.
        QTest::newRow("separators") << "a/b:c|d\\e" << csv << "a-b-c-d-e.csv";
        QTest::newRow("forbidden") << "a*b?c\"d<e>f" << csv << "abcdef.csv";
        QTest::newRow("controls and format characters")
            << QStringLiteral("a\tb\nc\u200Bd\u0007") << csv << "abcd.csv";
        QTest::newRow("spaces and dots") << "  .Word.  " << csv << "Word.csv";
        QTest::newRow("no-break spaces trimmed")
            << QStringLiteral("\u00A0Word\u3000") << csv << "Word.csv";
        QTest::newRow("inner dots stay") << "a.b" << csv << "a.b.csv";
        // The fallback name depends on what is left after cleaning, so a title of dots or
        // forbidden characters ends up like an empty one.
        QTest::newRow("dots only") << "..." << csv << "Statement.csv";
        QTest::newRow("forbidden only") << "*?" << csv << "Statement.csv";
        QTest::newRow("empty") << "" << csv << "Statement.csv";
        // The title holds an e followed by a combining accent, and the name must hold the single
        // composed letter. QString compares code units, so the two spellings would not be equal.
        QTest::newRow("composed") << QStringLiteral("Cafe\u0301") << csv
                                  << QStringLiteral("Caf\u00E9.csv");
        // The cut to 120 letters does not apply to every title longer than that: 200 letters and
        // the extension make 204 bytes and stay, while 300 letters would pass 255 bytes and are
        // cut.
        QTest::newRow("200 bytes stay") << repeated("a", 200) << csv << repeated("a", 200) + ".csv";
        QTest::newRow("300 ASCII cut to 120")
            << repeated("a", 300) << csv << repeated("a", 120) + ".csv";
        QTest::newRow("150 two-byte letters cut to 120")
            << repeated(QStringLiteral("é"), 150) << csv
            << repeated(QStringLiteral("é"), 120) + ".csv";
        // 120 three-byte letters would be 360 bytes: cut to fit a file name.
        QTest::newRow("long CJK within 255 bytes") << repeated(QStringLiteral("語"), 150) << csv
                                                   << repeated(QStringLiteral("語"), 81) + ".csv";
        // A flag is two code points of 4 bytes each, so 30 flags and the extension make 244 bytes.
        // The cut must fall between flags, because half a pair is no longer a flag.
        QTest::newRow("flags cut whole") << repeated(QStringLiteral("🇫🇷"), 100) << csv
                                         << repeated(QStringLiteral("🇫🇷"), 30) + ".csv";
    }
    void fileNames() {
        QFETCH(QString, title);
        QFETCH(ExportFormat, format);
        QFETCH(QString, name);
        QCOMPARE(Exporter::fileName(title, format), name);
    }

    void longNamesKeepSuffixAndExtension_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("name");

        // The suffix says Xero although the slot below asks for quickBooks4: fileName uses the
        // suffix as given and does not add the format's own.
        QTest::newRow("short stays whole") << "March"
                                           << " - 1234 (Xero)"
                                           << "March - 1234 (Xero).csv";
        QTest::newRow("ASCII title cut")
            << repeated("a", 300) << " - 1234 (Xero)" << repeated("a", 120) + " - 1234 (Xero).csv";
        // 71 letters of 3 bytes, a 29-byte suffix and a 4-byte extension make 246 bytes. The title
        // gives way to the suffix; without one, 81 such letters are kept.
        QTest::newRow("CJK title cut")
            << repeated(QStringLiteral("語"), 150) << " - 1234 (QuickBooks 4-column)"
            << repeated(QStringLiteral("語"), 71) + " - 1234 (QuickBooks 4-column).csv";
    }
    void longNamesKeepSuffixAndExtension() {
        QFETCH(QString, title);
        QFETCH(QString, suffix);
        QFETCH(QString, name);
        const QString made = Exporter::fileName(title, ExportFormat::quickBooks4, suffix);
        QCOMPARE(made, name);
        QVERIFY(made.toUtf8().size() <= 255);
        // A clash still fits.
        QVERIFY(Exporter::uniqueName(made, {made}).toUtf8().size() <= 255);
    }

    void uniqueNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("unique");

        QTest::newRow("free") << "March.csv" << QStringList{"April.csv"} << "March.csv";
        // Taken names are compared without regard to case, extension included, but the result
        // keeps the spelling of the name asked for.
        QTest::newRow("case ignored")
            << "Statements.csv" << QStringList{"statements.CSV"} << "Statements 2.csv";
        // Numbers already in use are passed over: Notes and Notes 2 are both taken, so the result
        // is Notes 3.
        QTest::newRow("no extension") << "Notes" << QStringList{"notes", "Notes 2"} << "Notes 3";
        // The number goes before the last dot, so the earlier dot stays part of the name.
        QTest::newRow("last dot") << "a.b.ofx" << QStringList{"A.B.OFX"} << "a.b 2.ofx";
        QTest::newRow("non-ASCII case")
            << QStringLiteral("Été.csv") << QStringList{QStringLiteral("été.csv")}
            << QStringLiteral("Été 2.csv");
    }
    void uniqueNames() {
        QFETCH(QString, name);
        QFETCH(QStringList, taken);
        QFETCH(QString, unique);
        QCOMPARE(Exporter::uniqueName(name, QSet<QString>(taken.begin(), taken.end())), unique);
    }

    void uniquingNamesKeepsEverythingElse() {
        // The third file skips 2 because A 2.csv would clash with a 2.csv once case is ignored.
        // Each new name therefore has to count as taken for the files after it.
        const QList<ExportFile> files{
            {"A.csv", "1", 1, 0}, {"a.csv", "2", 2, 1}, {"A.csv", "3", 3, 0}};
        const QList<ExportFile> unique = Exporter::uniquingNames(files);
        QCOMPARE(unique.size(), 3);
        const QStringList names{unique[0].name, unique[1].name, unique[2].name};
        QCOMPARE(names, (QStringList{"A.csv", "a 2.csv", "A 3.csv"}));
        for (qsizetype i = 0; i < files.size(); ++i) {
            QCOMPARE(unique[i].data, files[i].data);
            QCOMPARE(unique[i].rows, files[i].rows);
            QCOMPARE(unique[i].zeroRowsLeftOut, files[i].zeroRowsLeftOut);
        }
    }

    void effectiveOptions_data() {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<QStringList>("accountsPerStatement"); // "1234 5678" per statement
        QTest::addColumn<bool>("includeAccount");
        QTest::addColumn<bool>("includeStatement");

        const auto csv = ExportFormat::csv;
        QTest::newRow("one account") << csv << QStringList{"1234"} << false << false;
        // Accounts are told apart by number and not by statement, so 1234 in two statements is one
        // account and adds no column. Two accounts without numbers count as different, as a later
        // row shows.
        QTest::newRow("same number, two statements")
            << csv << QStringList{"1234", "1234"} << false << false;
        QTest::newRow("two accounts, one statement")
            << csv << QStringList{"1234 5678"} << true << false;
        QTest::newRow("two accounts, two statements")
            << csv << QStringList{"1234", "5678"} << true << true;
        QTest::newRow("accounts without numbers differ")
            << csv << QStringList{"- -"} << true << false;
        QTest::newRow("other formats unchanged")
            << ExportFormat::xero << QStringList{"1234", "5678"} << false << false;
    }
    void effectiveOptions() {
        QFETCH(ExportFormat, format);
        QFETCH(QStringList, accountsPerStatement);
        QFETCH(bool, includeAccount);
        QFETCH(bool, includeStatement);

        QList<ReviewStatement> statements;
        for (const QString &numbers : accountsPerStatement) {
            QList<ReviewAccount> accounts;
            // A hyphen in the table stands for an account without a number. Each account gets one
            // row, so that it appears in the export rows at all.
            for (const QString &number : numbers.split(u' '))
                accounts.append(
                    account(number == u"-" ? QString() : number, {row(100, QStringLiteral("x"))}));
            statements.append(statement(QStringLiteral("S"), accounts));
        }
        // The export rows are built from addresses of elements in statements, so that list must be
        // complete before this loop and must outlive them. as_const keeps the loop from detaching
        // the list.
        QList<ExportRow> rows;
        for (const ReviewStatement &s : std::as_const(statements))
            for (const ReviewAccount &a : s.accounts)
                for (const ReviewRow &r : a.rows)
                    rows.append({&s, &a, &r});

        ExportOptions options;
        options.format = format;
        const ExportOptions effective = Exporter::effectiveOptions(rows, options);
        QCOMPARE(effective.includeAccount, includeAccount);
        QCOMPARE(effective.includeStatement, includeStatement);
        // Putting the two column flags back to their input values must give the input again, which
        // shows that no other option was changed.
        ExportOptions rest = effective;
        rest.includeAccount = options.includeAccount;
        rest.includeStatement = options.includeStatement;
        QCOMPARE(rest, options);
    }

    void chosenStatementColumnStaysWithOneAccount() {
        ExportOptions options;
        options.includeStatement = true;
        const ReviewStatement s = statement("S", {account("1234", {row(1, "x")})});
        const QList<ExportRow> rows{{&s, &s.accounts[0], &s.accounts[0].rows[0]}};
        // A single account does not switch the statement column on by itself, but it must not
        // switch off one the caller has chosen either.
        QVERIFY(Exporter::effectiveOptions(rows, options).includeStatement);
    }
};

TAMBERLODE_TEST(ExportNamesTest)
#include "ExportNamesTest.moc"
