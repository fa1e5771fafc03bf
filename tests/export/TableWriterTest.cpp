/*
 * Checks the tables that Exporter writes for spreadsheets and bookkeeping programs: a plain CSV
 * with optional columns, and the fixed layouts of QuickBooks and Xero. rowsOf flattens a statement
 * into export rows and fileOf hands them to tableFile; the tests then compare the bytes, the row
 * count and the number of zero rows left out. The cell functions textCell, payeeCell and
 * chequeNumber are also tested directly. At the end readsBack parses each variant with a CSV
 * reader and compares the cells with the rows that went in.
 */
#include "TamberlodeKit/export/TableWriter.h"
#include "TamberlodeKit/text/CentsFormat.h"
#include "tests/TestRegistry.h"
#include "tests/export/CsvReader.h"
#include "tests/export/ExportFixtures.h"

#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::exportfixtures;

namespace {

// The UTF-8 byte order mark. The plain CSV starts with it; the QuickBooks and Xero files do not.
const QByteArray bom("\xEF\xBB\xBF");

QList<ExportRow> rowsOf(const ReviewStatement &statement) {
    // Each export row points into the statement, so the statement must outlive the list. For the
    // same reason the loops use references: pointers to copies would dangle.
    QList<ExportRow> rows;
    for (const ReviewAccount &account : statement.accounts)
        for (const ReviewRow &row : account.rows)
            rows.append({&statement, &account, &row});
    return rows;
}

// The other options keep their defaults.
ExportOptions withFormat(ExportFormat format) {
    ExportOptions options;
    options.format = format;
    return options;
}

// The file title is fixed, so names come out as March.csv whatever the statement is called. A
// temporary statement may be passed: it lives until the call is over, and the pointers to it are
// not needed after that.
ExportFile fileOf(const ReviewStatement &statement, const ExportOptions &options) {
    return Exporter::tableFile(QStringLiteral("March"), rowsOf(statement), options, {});
}

ReviewStatement coffeeStatement() {
    // The comma in the description forces quotes around that cell.
    ReviewRow coffee = row(-450, QStringLiteral("Coffee, large"));
    coffee.balance = 123456;
    return statement(QStringLiteral("March"), {account(QStringLiteral("1234"), {coffee})});
}

} // namespace

class TableWriterTest : public QObject {
    Q_OBJECT

private slots:
    // The default options: month-first dates, one signed amount and the balance as the last
    // column.
    void plainCsvLine() {
        const ExportFile file = fileOf(coffeeStatement(), ExportOptions());
        QCOMPARE(file.name, QStringLiteral("March.csv"));
        QCOMPARE(file.data, bom + "Date,Description,Amount,Balance\r\n"
                                  "03/07/2026,\"Coffee, large\",-4.50,1234.56\r\n");
        QCOMPARE(file.rows, 1);
        QCOMPARE(file.zeroRowsLeftOut, 0);
    }

    // Money out of -4.50 becomes 4.50 in the Money In column, and Money Out stays empty. The row's
    // balance keeps its sign, unlike the ledger balance of an OFX file.
    void plainCsvDebitCreditReversed() {
        ExportOptions options;
        options.amountStyle = AmountStyle::debitCredit;
        options.reverseSigns = true;
        QCOMPARE(fileOf(coffeeStatement(), options).data,
                 bom + "Date,Description,Money Out,Money In,Balance\r\n"
                       "03/07/2026,\"Coffee, large\",,4.50,1234.56\r\n");
    }

    // These layouts have set columns and no balance. In the four-column one Credit comes before
    // Debit, so money in is on the left, and both are written without a sign. Xero's Check Number
    // is filled from the description, and only for the row that reads as a cheque.
    void fixedFormats_data() {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("data");

        QTest::newRow("QuickBooks 3 columns") << ExportFormat::quickBooks3 << "March.csv"
                                              << QByteArray("Date,Description,Amount\r\n"
                                                            "03/07/2026,CARD PURCHASE,-4.50\r\n"
                                                            "03/08/2026,SALARY,2500.00\r\n"
                                                            "03/09/2026,CHECK 1042,-120.00\r\n");
        QTest::newRow("QuickBooks 4 columns") << ExportFormat::quickBooks4 << "March.csv"
                                              << QByteArray("Date,Description,Credit,Debit\r\n"
                                                            "03/07/2026,CARD PURCHASE,,4.50\r\n"
                                                            "03/08/2026,SALARY,2500.00,\r\n"
                                                            "03/09/2026,CHECK 1042,,120.00\r\n");
        QTest::newRow("Xero") << ExportFormat::xero << "March.csv"
                              << QByteArray(
                                     "*Date,*Amount,Payee,Description,Reference,Check Number\r\n"
                                     "03/07/2026,-4.50,CARD PURCHASE,,,\r\n"
                                     "03/08/2026,2500.00,SALARY,,,\r\n"
                                     "03/09/2026,-120.00,CHECK 1042,,,1042\r\n");
    }
    void fixedFormats() {
        QFETCH(ExportFormat, format);
        QFETCH(QString, name);
        QFETCH(QByteArray, data);
        const ExportFile file =
            fileOf(statement(QStringLiteral("March"), {account("1234", purchaseSalaryCheque())}),
                   withFormat(format));
        QCOMPARE(file.name, name);
        QCOMPARE(file.data, data);
        QCOMPARE(file.rows, 3);
    }

    // The QuickBooks layouts leave out rows with a zero amount and count them in zeroRowsLeftOut;
    // the other formats keep them.
    void zeroRows_data() {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<AmountStyle>("style");
        QTest::addColumn<QByteArray>("zeroLine"); // empty when left out
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("zeroRowsLeftOut");

        const auto signedAmount = AmountStyle::signedAmount;
        QTest::newRow("csv") << ExportFormat::csv << signedAmount
                             << QByteArray("03/07/2026,Fee waived,0.00,\r\n") << 2 << 0;
        // Zero counts as money in: Money Out is empty and Money In shows 0.00. The last comma is
        // for the empty balance.
        QTest::newRow("csv money in") << ExportFormat::csv << AmountStyle::debitCredit
                                      << QByteArray("03/07/2026,Fee waived,,0.00,\r\n") << 2 << 0;
        QTest::newRow("xero") << ExportFormat::xero << signedAmount
                              << QByteArray("03/07/2026,0.00,Fee waived,,,\r\n") << 2 << 0;
        QTest::newRow("QuickBooks 3")
            << ExportFormat::quickBooks3 << signedAmount << QByteArray() << 1 << 1;
        QTest::newRow("QuickBooks 4")
            << ExportFormat::quickBooks4 << signedAmount << QByteArray() << 1 << 1;
    }
    void zeroRows() {
        QFETCH(ExportFormat, format);
        QFETCH(AmountStyle, style);
        QFETCH(QByteArray, zeroLine);
        QFETCH(int, rows);
        QFETCH(int, zeroRowsLeftOut);
        ExportOptions options = withFormat(format);
        options.amountStyle = style;
        const ExportFile file = fileOf(
            statement("S", {account("1", {row(0, "Fee waived"), row(-100, "Fee")})}), options);
        QCOMPARE(file.rows, rows);
        QCOMPARE(file.zeroRowsLeftOut, zeroRowsLeftOut);
        // The header and one line for each row written. For the QuickBooks cases this is what
        // shows that the zero row is gone.
        QCOMPARE(file.data.count("\r\n"), 1 + rows);
        // contains() is true for an empty array, so without this condition the check would pass
        // without testing anything.
        if (!zeroLine.isEmpty())
            QVERIFY2(file.data.contains(zeroLine), file.data.constData());
    }

    // With nothing left to write there is still a file, holding just its header, and both rows are
    // reported as left out.
    void quickBooksOfZerosOnlyIsHeader() {
        const ExportFile file = fileOf(statement("S", {account("1", {row(0, "a"), row(0, "b")})}),
                                       withFormat(ExportFormat::quickBooks3));
        QCOMPARE(file.data, QByteArray("Date,Description,Amount\r\n"));
        QCOMPARE(file.rows, 0);
        QCOMPARE(file.zeroRowsLeftOut, 2);
    }

    // The guard puts an apostrophe before text that starts with =, +, - or @, which a spreadsheet
    // could read as a formula. Line breaks, controls and ligatures are replaced whether the guard
    // is on or off.
    void textCells_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("guarded");
        QTest::addColumn<QString>("unguarded");

        QTest::newRow("formula") << "=SUM(A1)"
                                 << "'=SUM(A1)"
                                 << "=SUM(A1)";
        QTest::newRow("plus") << "+1"
                              << "'+1"
                              << "+1";
        QTest::newRow("minus number") << "-5.00 refund"
                                      << "'-5.00 refund"
                                      << "-5.00 refund";
        QTest::newRow("at") << "@home"
                            << "'@home"
                            << "@home";
        QTest::newRow("plain") << "Coffee"
                               << "Coffee"
                               << "Coffee";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        // The pair \r\n is one break and gives one space, not two.
        QTest::newRow("line breaks and tabs") << "a\r\nb\nc\rd\te"
                                              << "a b c d e"
                                              << "a b c d e";
        // The break becomes a space before the guard looks, so the text starts with a space and
        // gets no apostrophe.
        QTest::newRow("break before formula") << "\n=1"
                                              << " =1"
                                              << " =1";
        // QStringLiteral keeps the length of the text, so the NUL in it does not end the string as
        // it would in a plain C string.
        QTest::newRow("C0 controls and DEL")
            << QStringLiteral("a\u0000b\u0007c\u000Bd\u000Ce\u001Cf\u007Fg") << "a b c d e f g"
            << "a b c d e f g";
        QTest::newRow("C1 controls") << QStringLiteral("a\u0085b\u009Bc") << "a b c"
                                     << "a b c";
        QTest::newRow("line and paragraph separators")
            << QStringLiteral("a\u2028b\u2029c") << "a b c"
            << "a b c";
        // Embeddings, overrides and isolates are dropped altogether, with no space in their place.
        QTest::newRow("bidirectional controls")
            << QStringLiteral("\u202Eabc\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069d")
            << "abcd"
            << "abcd";
        // The invisible override is dropped before the guard looks at the first character. In the
        // other order the guard would see the override and miss the = behind it.
        QTest::newRow("override before formula") << QStringLiteral("\u202E=1") << "'=1"
                                                 << "=1";
        QTest::newRow("ligatures become letters")
            << QStringLiteral("A\uFB03nity Wa\uFB04e \uFB00 \uFB01 \uFB02 \uFB05 \uFB06")
            << "Affinity Waffle ff fi fl st st"
            << "Affinity Waffle ff fi fl st st";
        // These are invisible too but stay as they are; only the controls that embed, override or
        // isolate text are dropped.
        QTest::newRow("marks and joiners stay")
            << QStringLiteral("a\u200Eb\u200Dc\uFEFFd") << QStringLiteral("a\u200Eb\u200Dc\uFEFFd")
            << QStringLiteral("a\u200Eb\u200Dc\uFEFFd");
    }
    void textCells() {
        QFETCH(QString, text);
        QFETCH(QString, guarded);
        QFETCH(QString, unguarded);
        QCOMPARE(Exporter::textCell(text, true), guarded);
        QCOMPARE(Exporter::textCell(text, false), unguarded);
    }

    // payeeCell is milder than textCell: "-5.00 refund" keeps its plain form here, while textCell
    // would put an apostrophe before it. A leading sign may stay when a number follows it and the
    // rest is words, further numbers or nothing. A leading = or @ still gets the apostrophe.
    void payeeCells_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cell");

        QTest::newRow("formula") << "=SUM(A1)"
                                 << "'=SUM(A1)";
        QTest::newRow("at") << "@home"
                            << "'@home";
        QTest::newRow("refund amount") << "-5.00 refund"
                                       << "-5.00 refund";
        QTest::newRow("phone number") << "+44 20"
                                      << "+44 20";
        // Thousands commas and the decimal point belong to the number.
        QTest::newRow("number alone") << "-1,234.56"
                                      << "-1,234.56";
        QTest::newRow("word") << "-refund"
                              << "'-refund";
        // A sign with no number after it is guarded.
        QTest::newRow("lone plus") << "+"
                                   << "'+";
        QTest::newRow("lone minus") << "-"
                                    << "'-";
        // The number must end at a space or at the end of the text. Here another operator follows
        // directly.
        QTest::newRow("number then formula") << "-2+3+cmd|' /C calc'!A0"
                                             << "'-2+3+cmd|' /C calc'!A0";
        // A letter right after the digits is not accepted either, since this reads as a number in
        // exponent form.
        QTest::newRow("number then letters") << "+1E5"
                                             << "'+1E5";
        QTest::newRow("plain") << "SALARY"
                               << "SALARY";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("tab") << "a\tb"
                             << "a b";
        // The space after the number is not enough: an operator follows in the rest of the text,
        // so the cell is guarded.
        QTest::newRow("number, space, formula") << "-1 +cmd|' /C calc'!A0"
                                                << "'-1 +cmd|' /C calc'!A0";
        QTest::newRow("number, space, words") << "+44 20 7946 0000 London"
                                              << "+44 20 7946 0000 London";
        QTest::newRow("number, space, comparison") << "-5 =A1"
                                                   << "'-5 =A1";
        // Letters and digits alone would pass; the exclamation mark of a sheet reference does not.
        QTest::newRow("number, space, reference") << "+1 Sheet2!A1"
                                                  << "'+1 Sheet2!A1";
        QTest::newRow("number, space, percent") << "-5 50%"
                                                << "'-5 50%";
        QTest::newRow("number, space, quote") << "-5 \"x\""
                                              << "'-5 \"x\"";
        // The separator becomes a space first, and then the = after it is found.
        QTest::newRow("number, separator, formula") << QStringLiteral("-5\u2028=1") << "'-5 =1";
        // The control becomes a space, so this is judged as a number followed by a word and stays
        // plain.
        QTest::newRow("number, control, words") << QStringLiteral("-5\u0007refund") << "-5 refund";
        QTest::newRow("override dropped") << QStringLiteral("\u202E-refund") << "'-refund";
    }
    void payeeCells() {
        QFETCH(QString, text);
        QFETCH(QString, cell);
        QCOMPARE(Exporter::payeeCell(text), cell);
    }

    // The payee cell is guarded even with guardFormulas off; that option does not reach the Xero
    // layout's payee.
    void payeeGuardIgnoresTheOption() {
        ExportOptions options = withFormat(ExportFormat::xero);
        options.guardFormulas = false;
        const ExportFile file = fileOf(statement("S", {account("1", {row(-1, "=1+1")})}), options);
        QVERIFY(file.data.contains(",'=1+1,"));
    }

    // A cheque is exactly two pieces divided by spaces: a word such as check, cheque or chk in
    // either letter case, then digits alone. Anything else gives no value, which is not the same
    // as an empty number.
    void chequeNumbers_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<std::optional<QString>>("number");

        const std::optional<QString> none;
        QTest::newRow("CHECK") << "CHECK 1042" << std::optional<QString>("1042");
        QTest::newRow("Cheque") << "Cheque 77" << std::optional<QString>("77");
        // Spaces at the ends and repeated spaces in the middle do not add pieces.
        QTest::newRow("chk, spaces") << "  chk   12 " << std::optional<QString>("12");
        // Digits of other scripts count and are returned as they stand, not converted.
        QTest::newRow("other numerals count")
            << QStringLiteral("check ١٢") << std::optional<QString>(QStringLiteral("١٢"));
        QTest::newRow("three pieces") << "chk 12 x" << none;
        // The # makes the second piece something other than digits.
        QTest::newRow("hash") << "Check #1042" << none;
        QTest::newRow("other word") << "Cheques 12" << none;
        QTest::newRow("tab is no separator") << "Check\t12" << none;
    }
    void chequeNumbers() {
        QFETCH(QString, description);
        QFETCH(std::optional<QString>, number);
        QCOMPARE(Exporter::chequeNumber(description), number);
    }

    // Quotes go around text that contains a quote or starts or ends with a space, and inner quotes
    // are doubled. The line break has already become a space by then, so the last row needs none.
    void quotesWhereNeeded() {
        const ExportFile file =
            fileOf(statement("S", {account("1", {row(1, "say \"hi\""), row(2, " lead"),
                                                 row(3, "trail "), row(4, "multi\nline")})}),
                   ExportOptions());
        QVERIFY(file.data.contains(",\"say \"\"hi\"\"\","));
        QVERIFY(file.data.contains(",\" lead\","));
        QVERIFY(file.data.contains(",\"trail \","));
        QVERIFY(file.data.contains(",multi line,"));
    }

    void optionalColumns() {
        ReviewRow first = row(-450, "Coffee");
        first.category = QStringLiteral("Dining");
        first.page = 2;
        ReviewRow second = row(100, "Refund");
        // Page 0 means that no page is known, so its cell is left empty.
        second.page = 0;
        second.category = QString();
        ExportOptions options;
        options.includeBalance = false;
        options.includeAccount = true;
        options.includeStatement = true;
        options.includePage = true;
        // The statement's title goes through the same guard as the descriptions: =March is written
        // with an apostrophe.
        const ExportFile file =
            fileOf(statement("=March", {account("1234", {first, second})}), options);
        QCOMPARE(file.data, bom + "Date,Description,Amount,Account,Statement,Page,Category\r\n"
                                  "03/07/2026,Coffee,-4.50,1234,'=March,2,Dining\r\n"
                                  "03/07/2026,Refund,1.00,1234,'=March,,\r\n");
    }

    // The column appears when at least one row has a category that is not empty and the option is
    // on. An empty category does not count, and switching the option off wins over the rows.
    void categoryColumnNeedsACategory() {
        ReviewRow blank = row(1, "a");
        blank.category = QString();
        const ReviewStatement s = statement("S", {account("1", {blank, row(2, "b")})});
        QVERIFY(!fileOf(s, ExportOptions()).data.contains("Category"));
        ExportOptions off;
        off.includeCategory = false;
        // A copy, so that the statement of the first check stays without categories.
        ReviewStatement categorised = s;
        categorised.accounts[0].rows[1].category = QStringLiteral("Fees");
        QVERIFY(fileOf(categorised, ExportOptions()).data.contains("Category"));
        QVERIFY(!fileOf(categorised, off).data.contains("Category"));
    }

    // Two different account numbers bring in the Account column without the option being set,
    // since the rows could not be told apart otherwise. An account without a number leaves its
    // cell empty.
    void mixedAccountsGetTheAccountColumn() {
        const ReviewStatement s =
            statement("S", {account("1234", {row(1, "a")}), account(QString(), {row(2, "b")})});
        const QByteArray data = fileOf(s, ExportOptions()).data;
        QVERIFY(data.startsWith(bom + "Date,Description,Amount,Balance,Account\r\n"));
        QVERIFY(data.endsWith("03/07/2026,b,0.02,,\r\n"));
    }

    // Every variant reads back with the header's column count and the values written.
    void readsBack_data() {
        QTest::addColumn<ExportOptions>("options");
        QTest::addColumn<int>("dateColumn");
        QTest::addColumn<int>("amountColumn"); // -1: Credit and Debit, -2: Money Out and In

        // Switches on the optional columns for each variant, so the records are as wide as the
        // options allow. The date and amount are still looked up at fixed places.
        const auto add = [](const char *name, ExportFormat format, ExportDateFormat date,
                            AmountStyle style, bool reverse, int dateColumn, int amountColumn) {
            ExportOptions options;
            options.format = format;
            options.dateFormat = date;
            options.amountStyle = style;
            options.reverseSigns = reverse;
            options.includeAccount = true;
            options.includeStatement = true;
            options.includePage = true;
            QTest::newRow(name) << options << dateColumn << amountColumn;
        };
        const auto signedAmount = AmountStyle::signedAmount;
        add("csv us", ExportFormat::csv, ExportDateFormat::us, signedAmount, false, 0, 2);
        add("csv iso reversed", ExportFormat::csv, ExportDateFormat::iso, signedAmount, true, 0, 2);
        add("csv debit credit", ExportFormat::csv, ExportDateFormat::dayFirst,
            AmountStyle::debitCredit, false, 0, -2);
        add("QuickBooks 3", ExportFormat::quickBooks3, ExportDateFormat::us, signedAmount, false, 0,
            2);
        // Reversed on top of the split columns, so money out must land under Credit and money in
        // under Debit.
        add("QuickBooks 4", ExportFormat::quickBooks4, ExportDateFormat::iso, signedAmount, true, 0,
            -1);
        add("Xero", ExportFormat::xero, ExportDateFormat::dayFirst, signedAmount, false, 0, 1);
    }
    void readsBack() {
        QFETCH(ExportOptions, options);
        QFETCH(int, dateColumn);
        QFETCH(int, amountColumn);

        // The cells hold what a CSV reader can trip over: commas, quotes, a line break and spaces
        // at the ends. The dates differ in day and month, so swapping the two would be noticed. No
        // amount is zero, because QuickBooks would leave that row out and the record count would
        // be wrong.
        QList<ReviewRow> rows{row(-450, "Coffee, \"large\"", Day{2026, 3, 7}),
                              row(250000, " SALARY\r\nMARCH ", Day{2026, 12, 31}),
                              row(-12000, "CHECK 1042", Day{2025, 1, 2}),
                              row(7, "=cmd|' /C calc'!A0", Day{2026, 2, 28})};
        rows[3].category = QStringLiteral("Other, misc");
        const ReviewStatement s = statement("Mar, \"24\"", {account("1234", rows)});
        const ExportFile file = fileOf(s, options);
        const std::optional<testing::CsvDocument> document = testing::readCsv(file.data);
        // The reader returns no value when it cannot parse the data, so this must come before the
        // document is used.
        QVERIFY(document);
        QCOMPARE(document->byteOrderMark, options.format == ExportFormat::csv);
        // One record more than there are rows, for the header. A line break left unquoted in a
        // description would raise the count.
        QCOMPARE(document->records.size(), rows.size() + 1);
        const qsizetype columns = document->records[0].size();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QStringList &cells = document->records[i + 1];
            QCOMPARE(cells.size(), columns);
            QCOMPARE(cells[dateColumn], text(options.dateFormat, rows[i].date));
            // The expected value is turned here, because the file holds the reversed amount and
            // the rows still hold the original.
            const qint64 value = options.reverseSigns ? -rows[i].cents : rows[i].cents;
            QString amount;
            if (amountColumn >= 0) {
                amount = cells[amountColumn];
            } else {
                // Credit, Debit (positive in, negative out); Money Out, Money In.
                const QString in = amountColumn == -1 ? cells[2] : cells[3];
                const QString out = amountColumn == -1 ? cells[3] : cells[2];
                // Exactly one of the two cells is filled; both or neither is an error.
                QVERIFY(in.isEmpty() != out.isEmpty());
                // Puts the sign back that the split columns drop. In the Money Out layout -450 is
                // written as 4.50 under Money Out with Money In empty, and becomes -4.50 again
                // here.
                amount = in.isEmpty() ? u'-' + out : in;
            }
            QCOMPARE(amount, centsText(value));
        }
    }
};

TAMBERLODE_TEST(TableWriterTest)
#include "TableWriterTest.moc"
