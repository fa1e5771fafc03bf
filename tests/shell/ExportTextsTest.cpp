/*
 * Checks the texts and visibility rules behind the export sheets by calling functions such as
 * formatCaption, ExportForm::of and ExportDoneContent::of directly, with no widget shown. A slot
 * whose name ends in _data builds a table, and Qt Test then runs the slot named without that
 * ending once for each row. QFETCH finds a column by its name and type, so a table and the test
 * that reads it must change together. Texts are compared whole, so a change to a single character
 * of wording has to be made here too.
 */
#include "TamberlodeApp/shell/ExportDoneContent.h"
#include "TamberlodeApp/shell/ExportForm.h"
#include "tests/TestRegistry.h"

#include <QtTest>

using namespace tamberlode;

// addColumn and QFETCH pass values through Qt's meta-type system, which has to know these types.
// The macro belongs outside any namespace, which is why it follows the using directive at file
// level.
Q_DECLARE_METATYPE(ExportSummary)
Q_DECLARE_METATYPE(ExportFormat)

// The export sheet's and the export-done sheet's texts and visibility rules.
class ExportTextsTest : public QObject {
    Q_OBJECT

private slots:
    void caption_data() {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<bool>("reversed");
        QTest::addColumn<QString>("caption");
        // Starts with a space because it is joined straight onto a caption that ends in a full
        // stop.
        const QString plainReversed =
            " Signs reversed: money out is positive and money in is negative.";
        const QString csv = "UTF-8, opens in Numbers, Excel and Google Sheets.";
        const QString xero = "Xero’s statement CSV (Date, Amount, Payee…). In Xero: Bank account "
                             "› Import a statement.";
        const QString ofx = "OFX 1.0.2, one file per account. Re-importing the same statement "
                            "gives the same transaction IDs, so money apps can skip duplicates.";
        QTest::newRow("csv") << ExportFormat::csv << false << csv;
        QTest::newRow("csv reversed") << ExportFormat::csv << true << csv + plainReversed;
        // Qt Test turns a plain literal streamed into a row into a QString, reading it as UTF-8,
        // so it fits the QString column and the "›" survives.
        QTest::newRow("qb3") << ExportFormat::quickBooks3 << false
                             << "Date, Description, Amount. Money out is negative. In "
                                "QuickBooks: Banking › Upload from file.";
        // Appending alone would leave "Money out is negative" beside a sentence saying the
        // opposite, so the expected caption loses that sentence first. The + binds tighter than
        // <<, so the row receives one joined string.
        QTest::newRow("qb3 reversed drops the sign wording")
            << ExportFormat::quickBooks3 << true
            << "Date, Description, Amount. In QuickBooks: Banking › Upload from file." +
                   plainReversed;
        QTest::newRow("qb4") << ExportFormat::quickBooks4 << false
                             << "Date, Description, Credit (money in), Debit (money out). In "
                                "QuickBooks: Banking › Upload from file.";
        // This format has two amount columns, so reversing swaps the columns instead of flipping a
        // sign. The hints "(money in)" and "(money out)" go as well, since they would contradict
        // the last sentence.
        QTest::newRow("qb4 reversed says where the money goes")
            << ExportFormat::quickBooks4 << true
            << "Date, Description, Credit, Debit. In QuickBooks: Banking › Upload from file. "
               "Signs reversed: money out goes in Credit and money in goes in Debit.";
        QTest::newRow("xero") << ExportFormat::xero << false << xero;
        QTest::newRow("xero reversed") << ExportFormat::xero << true << xero + plainReversed;
        QTest::newRow("ofx") << ExportFormat::ofx << false << ofx;
        QTest::newRow("ofx reversed") << ExportFormat::ofx << true << ofx + plainReversed;
    }
    void caption() {
        QFETCH(ExportFormat, format);
        QFETCH(bool, reversed);
        QFETCH(QString, caption);
        QCOMPARE(formatCaption(format, reversed), caption);
    }

    // The button shows "n of total" only for a partial choice. Equal counts give the bare label,
    // for 0 of 0 as well as for 3 of 3, while 0 of 3 still shows its numbers.
    void titleAndButton() {
        QCOMPARE(exportSheetTitle(false, 1), "Export Statement");
        QCOMPARE(exportSheetTitle(true, 2), "Export 2 Statements");
        QCOMPARE(exportButtonLabel(0, 0), "Export…");
        QCOMPARE(exportButtonLabel(0, 3), "Export 0 of 3…");
        QCOMPARE(exportButtonLabel(2, 3), "Export 2 of 3…");
        QCOMPARE(exportButtonLabel(3, 3), "Export…");
    }

    void formVisibility_data() {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<bool>("all");
        QTest::addColumn<bool>("categoryWanted");
        QTest::addColumn<bool>("mixes");
        // amounts, alsoInclude, category, mixNote, guard, dates, files
        QTest::addColumn<QList<bool>>("shown");
        QTest::addColumn<QString>("merged");
        const QString forAll = "One file for all";
        const QString perAccount = "One file per account";
        // The baseline row: with every flag set, CSV shows all seven parts. The rows below show
        // what a flag or another format takes away.
        QTest::newRow("csv, all, mixing, categories")
            << ExportFormat::csv << true << true << true
            << QList<bool>{true, true, true, true, true, true, true} << forAll;
        // The merged text is still expected although the Files picker, the last entry, is hidden:
        // the text depends on the format, not on whether the picker shows.
        QTest::newRow("csv, one statement: no Files picker, no category")
            << ExportFormat::csv << false << false << false
            << QList<bool>{true, true, false, false, true, true, false} << forAll;
        // Categories are wanted and the statements mix, yet both parts stay hidden: the format
        // outranks the flags. Only dates and files remain.
        QTest::newRow("qb3, all") << ExportFormat::quickBooks3 << true << true << true
                                  << QList<bool>{false, false, false, false, false, true, true}
                                  << perAccount;
        // Differs from the row above in format and in having one statement. Dates stay, and files
        // goes because there is nothing to split or merge.
        QTest::newRow("qb4, one") << ExportFormat::quickBooks4 << false << true << true
                                  << QList<bool>{false, false, false, false, false, true, false}
                                  << perAccount;
        QTest::newRow("xero, all")
            << ExportFormat::xero << true << false << false
            << QList<bool>{false, false, false, false, false, true, true} << perAccount;
        QTest::newRow("ofx keeps only format and signs")
            << ExportFormat::ofx << true << true << true
            << QList<bool>{false, false, false, false, false, false, false} << perAccount;
    }
    void formVisibility() {
        QFETCH(ExportFormat, format);
        QFETCH(bool, all);
        QFETCH(bool, categoryWanted);
        QFETCH(bool, mixes);
        QFETCH(QList<bool>, shown);
        QFETCH(QString, merged);
        // Only the format is set, and the other options keep their defaults, so a row's result
        // comes from the format and the three flags.
        const ExportForm form =
            ExportForm::of(ExportOptions{.format = format}, all, categoryWanted, mixes);
        // The outer parentheses keep the macro from splitting the braces at their commas. The
        // order must match the "shown" column: a reported difference at index 3, for example,
        // means mixNote.
        QCOMPARE((QList<bool>{form.amounts, form.alsoInclude, form.category, form.mixNote,
                              form.guardFormulas, form.dates, form.files}),
                 shown);
        QCOMPARE(form.mergedChoice, merged);
    }

    void doneTexts_data() {
        QTest::addColumn<ExportSummary>("summary");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("zero");
        QTest::addColumn<QString>("skipped");
        // The skipped and zero-amount counts are left at their defaults, and both notes are
        // expected empty. A single file is named without a file count: "42 rows in", not "1 file
        // with 42 rows in".
        QTest::newRow("one file") << ExportSummary{.location =
                                                       QUrl::fromLocalFile("/home/u/March.csv"),
                                                   .files = 1,
                                                   .rows = 42}
                                  << "42 rows in “March.csv”." << QString() << QString();
        // With several files the location is their folder. The columns run line, zero, skipped,
        // while the summary sets skipped before zeroLeftOut, so the count of 2 belongs to the
        // first note and the count of 1 to the second, which also checks the singular "statement".
        QTest::newRow("three files in a folder, some left out")
            << ExportSummary{.location = QUrl::fromLocalFile("/home/u/Exports"),
                             .files = 3,
                             .rows = 120,
                             .skipped = 1,
                             .zeroLeftOut = 2}
            << "3 files with 120 rows in “Exports”."
            << "2 zero-amount rows left out (QuickBooks doesn’t accept them)."
            << "1 statement wasn’t exported: it still needs a look (a balance, flagged rows or "
               "dates to set).";
        // QUrl::fileName() is empty for a path that ends in a slash, so taking the name from the
        // URL as it stands would give “” here.
        QTest::newRow("a folder with a trailing slash is still named")
            << ExportSummary{.location = QUrl::fromLocalFile("/home/u/Exports/"),
                             .files = 2,
                             .rows = 7}
            << "2 files with 7 rows in “Exports”." << QString() << QString();
    }
    void doneTexts() {
        QFETCH(ExportSummary, summary);
        QFETCH(QString, line);
        QFETCH(QString, zero);
        QFETCH(QString, skipped);
        const ExportDoneContent content = ExportDoneContent::of(summary);
        QCOMPARE(content.summary, line);
        QCOMPARE(content.zeroNote, zero);
        QCOMPARE(content.skippedNote, skipped);
        // The same for each row, so it is written here and not in a table column.
        QCOMPARE(content.disclaimer,
                 "Tamberlode converts what your statement says. Look over the file before you "
                 "import it, and compare the account’s balance afterwards.");
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included after the class, as below;
// without it the meta-object would be missing at link time.
TAMBERLODE_TEST(ExportTextsTest)
#include "ExportTextsTest.moc"
