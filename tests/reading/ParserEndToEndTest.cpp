/*
 * Draws small bank and card statements as PDF files, reads them back through
 * StatementParser::parse and compares whole results with expected text. The write functions fill
 * one temporary directory in initTestCase, and the later tests find the files there by name, so
 * that step has to succeed first. Other tests write broken or locked files of their own and look
 * at whether a result comes back and which failure is given. The expected rows, balances and hints
 * are tied to the figures, dates and positions in the write functions, so a change there needs the
 * matching change in the tests.
 */
#include "TamberlodeKit/reading/StatementParser.h"
#include "TamberlodeKit/text/CentsFormat.h"
#include "tests/TestRegistry.h"
#include "tests/support/PdfSketch.h"
#include "tests/support/RawPdf.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace tamberlode;
using namespace tamberlode::fixtures;

namespace {

// Both pages of the checking statement use this one list, so the rows on page 2 sit under the same
// x positions as those on page 1.
const QList<Column> bankColumns{{"Date", 54, false},
                                {"Description", 100, false},
                                {"Withdrawals", 400, true},
                                {"Deposits", 480, true},
                                {"Balance", 558, true}};

// The figures have to agree with each other, because the statements test expects a reconciled
// account without notes: 1,000.00 + 1,700.00 - 265.50 = 2,434.50. The deposits are 1,500.00 +
// 200.00, the withdrawals 4.50 + 120.00 + 100.00 + 41.00, and each printed balance follows from
// the one before.
void writeChecking(const QString &path) {
    PdfSketch pdf(path, {612, 792});
    pdf.text(54, 60, "Riverside Community Bank", 14, true);
    pdf.text(54, 80, "Everyday Checking");
    pdf.text(54, 95, "Account Number: 0001 2345 6789");
    pdf.text(54, 110, "Statement Period: 03/01/2026 - 03/31/2026");
    summary(pdf, 140,
            {{"Beginning balance on March 1, 2026", "1,000.00"},
             {"Deposits and other credits", "+1,700.00"},
             {"Withdrawals and other debits", "-265.50"},
             {"Ending balance on March 31, 2026", "2,434.50"}});
    pdf.text(54, 215, "Transactions", 10.5, true);
    table(pdf, 235, bankColumns,
          {{"03/02", "Payroll Deposit ACME Corp", "", "1,500.00", "2,500.00"},
           {"03/05", "Coffee Shop", "4.50", "", "2,495.50"},
           {"03/09", "Electric Company", "120.00", "", "2,375.50"},
           {"03/15", "ATM Withdrawal", "100.00", "", "2,275.50"}});
    pdf.text(558, 762, "Page 1 of 2", 7.5, false, true);
    pdf.newPage();
    // The second page repeats neither the account number nor the period, yet its rows must join
    // the account from page 1. The balance runs on across the break: 2,275.50 + 200.00 = 2,475.50.
    pdf.text(54, 64, "Riverside Community Bank (continued)", 8.5);
    table(pdf, 84, bankColumns,
          {{"03/20", "Transfer from Savings", "", "200.00", "2,475.50"},
           {"03/28", "Grocery Market", "41.00", "", "2,434.50"}});
    pdf.text(558, 762, "Page 2 of 2", 7.5, false, true);
}

// A card prints what is owed, so purchases carry no sign and the payment has a minus: 500.00 -
// 200.00 + 150.00 = 450.00, with 45.00 + 65.00 + 40.00 as the purchases. There is no balance
// column, so only the summary can confirm the rows.
void writeCard(const QString &path) {
    PdfSketch pdf(path, {612, 792});
    pdf.text(54, 60, "Northgate Card Services", 14, true);
    pdf.text(54, 80, "Account Number: XXXX XXXX XXXX 4321");
    pdf.text(54, 95, "Statement Period: 02/01/2026 - 02/28/2026");
    summary(pdf, 125,
            {{"Previous Balance", "500.00"},
             {"Payments and Credits", "-200.00"},
             {"Purchases", "+150.00"},
             {"New Balance", "450.00"},
             {"Minimum Payment Due", "35.00"},
             {"Credit Limit", "6,000.00"}});
    table(pdf, 235, {{"Date", 54, false}, {"Description", 100, false}, {"Amount", 558, true}},
          {{"02/03", "Online Bookstore", "45.00"},
           {"02/10", "Payment Thank You", "-200.00"},
           {"02/14", "Restaurant", "65.00"},
           {"02/21", "Gas Station", "40.00"}});
}

// The page has A4 size, which the hints test counts. The first row's 03/02/2026 is a valid date in
// either order, while 14/02, 20/02 and the period's end 28/02 can only be day first; several tests
// depend on that mix. The totals agree: 1,000.00 + 500.00 - 120.50 = 1,379.50.
void writeDayFirst(const QString &path) {
    PdfSketch pdf(path, {595, 842});
    pdf.text(54, 60, "Harbourside Savings", 14, true);
    pdf.text(54, 80, "Current Account");
    pdf.text(54, 95, "Sort Code 12-34-56");
    pdf.text(200, 95, "Account Number 12345678");
    pdf.text(54, 110, "Statement period 01/02/2026 to 28/02/2026");
    summary(pdf, 140,
            {{"Opening balance", QString::fromUtf8("£1,000.00")},
             {"Money in", QString::fromUtf8("£500.00")},
             {"Money out", QString::fromUtf8("£120.50")},
             {"Closing balance", QString::fromUtf8("£1,379.50")}});
    table(pdf, 220,
          {{"Date", 54, false},
           {"Description", 120, false},
           {"Paid out", 380, true},
           {"Paid in", 450, true},
           {"Balance", 540, true}},
          {{"03/02/2026", "Card Payment Tesco", "20.50", "", "979.50"},
           {"14/02/2026", "Salary", "", "500.00", "1,479.50"},
           {"20/02/2026", "Direct Debit Council Tax", "100.00", "", "1,379.50"}});
}

// Holds a date and an amount in running prose, on separate lines, to check that these alone do not
// make an account.
void writeLetter(const QString &path) {
    PdfSketch pdf(path, {612, 792});
    pdf.text(54, 60, "Dear customer,");
    pdf.text(54, 80, "Thank you for banking with us since 03/01/2020. Your new card");
    pdf.text(54, 92, "arrives within 10 days; the annual fee of 95.00 is waived.");
    pdf.text(54, 104, "Kind regards, the Riverside team");
}

// Has the same table headings as the card statement but only a blank row, so headings without data
// must not make an account either.
void writeForm(const QString &path) {
    PdfSketch pdf(path, {612, 792});
    pdf.text(54, 60, "Application Form", 14, true);
    pdf.text(54, 90, "Name: ______________________");
    pdf.text(54, 110, "Date: ____ / ____ / ______");
    pdf.text(54, 130, "Amount requested: ____________");
    table(pdf, 170, {{"Date", 54, false}, {"Description", 100, false}, {"Amount", 558, true}},
          {{"", "", ""}});
    pdf.text(54, 240, "Signature: ____________________");
}

// Nothing is drawn: creating the sketch is enough for a file with one page and no text.
void writeEmpty(const QString &path) {
    PdfSketch pdf(path, {612, 792});
}

// Turns each row into "date|description|amount|balance|notes", so that a mismatch is readable in
// the test log. A row without notes ends in "|", and a missing balance shows as "?". The arg call
// with several strings replaces all the places in one pass, so a percent sign in a description is
// not taken for a place to fill.
QStringList rowTexts(const AccountResult &account) {
    QStringList rows;
    for (const Transaction &t : account.transactions)
        rows << QString("%1|%2|%3|%4|%5")
                    .arg(t.date.isoText(), t.description, centsText(t.cents), centsText(t.balance),
                         t.flags.join(';'));
    return rows;
}

} // namespace

class ParserEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Reads month first unless told otherwise, so a test on the day-first file has to pass the
    // order itself.
    std::optional<StatementResult> parseFile(const QString &name,
                                             DateOrder order = DateOrder::monthFirst) {
        return StatementParser::parse(path(name), ParseOptions{order});
    }

private slots:
    void initTestCase() {
        // When this fails, Qt Test runs none of the other tests, which would have no files to
        // read.
        QVERIFY(m_dir.isValid());
        writeChecking(path("checking.pdf"));
        writeCard(path("card.pdf"));
        writeDayFirst(path("dayfirst.pdf"));
        writeLetter(path("letter.pdf"));
        writeForm(path("form.pdf"));
        writeEmpty(path("empty.pdf"));
    }

    // Expected amounts are signed from the account holder's side: money out is negative, whatever
    // column or sign the statement prints.
    void statements_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("dayFirst");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("account"); // number kind opening closing
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("checking") << "checking.pdf" << false << "2026-03-01 2026-03-31"
                                  << "6789 checking 1000.00 2434.50"
                                  << QStringList{
                                         "2026-03-02|Payroll Deposit ACME Corp|1500.00|2500.00|",
                                         "2026-03-05|Coffee Shop|-4.50|2495.50|",
                                         "2026-03-09|Electric Company|-120.00|2375.50|",
                                         "2026-03-15|ATM Withdrawal|-100.00|2275.50|",
                                         "2026-03-20|Transfer from Savings|200.00|2475.50|",
                                         "2026-03-28|Grocery Market|-41.00|2434.50|",
                                     };
        // The printed signs come out reversed: the purchase of 45.00 becomes -45.00 and the
        // payment of -200.00 becomes 200.00.
        QTest::newRow("card") << "card.pdf" << false << "2026-02-01 2026-02-28"
                              << "4321 card 500.00 450.00"
                              << QStringList{
                                     "2026-02-03|Online Bookstore|-45.00|?|",
                                     "2026-02-10|Payment Thank You|200.00|?|",
                                     "2026-02-14|Restaurant|-65.00|?|",
                                     "2026-02-21|Gas Station|-40.00|?|",
                                 };
        // Of the account number 12345678 the last four digits remain, and 03/02/2026 must become 3
        // February, not 2 March.
        QTest::newRow("day first") << "dayfirst.pdf" << true << "2026-02-01 2026-02-28"
                                   << "5678 checking 1000.00 1379.50"
                                   << QStringList{
                                          "2026-02-03|Card Payment Tesco|-20.50|979.50|",
                                          "2026-02-14|Salary|500.00|1479.50|",
                                          "2026-02-20|Direct Debit Council Tax|-100.00|1379.50|",
                                      };
    }
    void statements() {
        QFETCH(QString, file);
        QFETCH(bool, dayFirst);
        QFETCH(QString, period);
        QFETCH(QString, account);
        QFETCH(QStringList, rows);
        const auto result = parseFile(file, dayFirst ? DateOrder::dayFirst : DateOrder::monthFirst);
        QVERIFY(result);
        QCOMPARE(result->flags, QStringList{});
        // Both ends are dereferenced without a check, so every statement in the data table has to
        // print a period that reads in the chosen order.
        QCOMPARE(result->periodStart->isoText() + ' ' + result->periodEnd->isoText(), period);
        QCOMPARE(result->accounts.size(), 1);
        const AccountResult &a = result->accounts.first();
        QCOMPARE(
            QStringList({a.number, rawValue(a.kind), centsText(a.opening), centsText(a.closing)})
                .join(' '),
            account);
        QCOMPARE(a.isCard, a.kind == AccountKind::card);
        // Compared with true because the value is optional: QVERIFY would only ask whether it is
        // set and would let a stored false pass.
        QCOMPARE(a.reconciled, true);
        QVERIFY(!a.endsFromRunningBalance);
        QCOMPARE(a.flags, QStringList{});
        QCOMPARE(rowTexts(a), rows);
    }

    // Pages count from 1, and y grows down the page. The first row starts at x 54 in a table
    // placed at y 235, so its box must begin close to 54 and lie a little below 235.
    void rowsKnowTheirPlace() {
        const auto result = parseFile("checking.pdf");
        const QList<Transaction> rows = result->allTransactions();
        QCOMPARE(rows.first().page, 1);
        QCOMPARE(rows.last().page, 2);
        const QRectF box = *rows.first().box;
        QVERIFY(box.left() > 50 && box.left() < 58);
        QVERIFY(box.top() > 235 && box.bottom() < 258);
    }

    // The counts of dates and pound signs are only checked to be above zero, so the parser may
    // count a line more than once; the page count is exact because the file has one page.
    void dayFirstHints() {
        const auto result = parseFile("dayfirst.pdf", DateOrder::dayFirst);
        QVERIFY(result->hints.dayFirstDates > 0);
        QVERIFY(result->hints.ukWording);
        QCOMPARE(result->hints.a4Pages, 1);
        QVERIFY(result->hints.poundSigns > 0);
    }

    // Read month first, the day-first dates that cannot be month first say so.
    void dayFirstStatementReadMonthFirst() {
        const auto result = parseFile("dayfirst.pdf");
        QVERIFY(result);
        // The period ends on 28/02/2026 and there is no month 28, so the start is left unset too,
        // although 01/02/2026 alone could be read.
        QVERIFY(!result->periodStart);
        // Index 1 is the salary row of 14/02, which stays in the result with a note. If the list
        // were shorter, value() would give an empty row and the check would fail without an access
        // out of range.
        const QStringList notes = result->allTransactions().value(1).flags;
        QVERIFY(
            notes.contains("date 14/02/2026 can't be read in this date order (MM/DD or DD/MM)"));
    }

    void notAStatement_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("flags");
        QTest::newRow("letter") << "letter.pdf" << QStringList{};
        QTest::newRow("form") << "form.pdf" << QStringList{};
        QTest::newRow("empty page") << "empty.pdf"
                                    << QStringList{"Page 1 has no text layer (scanned image); "
                                                   "rows there were not read"};
    }
    // A readable PDF that is no statement still gives a result, only without accounts; no result
    // at all is kept for files that cannot be opened.
    void notAStatement() {
        QFETCH(QString, file);
        QFETCH(QStringList, flags);
        const auto result = parseFile(file);
        QVERIFY(result);
        QVERIFY(result->accounts.isEmpty());
        QCOMPARE(result->flags, flags);
    }

    void damagedFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("opens");
        QFile statement(path("checking.pdf"));
        QVERIFY(statement.open(QIODevice::ReadOnly));
        const QByteArray whole = statement.readAll();
        QByteArray noise(20000, '\0');
        // The fixed seed gives the same bytes on every run. The scrambled file further down draws
        // from this generator too, so a change in the number of noise bytes changes that file as
        // well.
        QRandomGenerator seeded(7);
        for (char &c : noise)
            c = char(seeded.bounded(256));
        QTest::newRow("random bytes") << noise << false;
        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("locked") << testing::rawPdf({testing::RawPage{}},
                                                   testing::Encryption::password)
                                << false;
        // Whatever the library makes of these, the parse ends cleanly.
        QTest::newRow("truncated") << whole.left(whole.size() / 2) << true;
        QTest::newRow("header only") << whole.left(200) << true;
        QByteArray scrambled = whole;
        // Leaves the first third whole and then overwrites every 97th byte. With 3000 bytes that
        // would be 21 places, from 1000 to 2940.
        for (qsizetype i = scrambled.size() / 3; i < scrambled.size(); i += 97)
            scrambled[i] = char(seeded.bounded(256));
        QTest::newRow("scrambled") << scrambled << true;
    }
    // A row with opens set passes with or without a result; what it shows is that the parse
    // returns.
    void damagedFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, opens);
        const QString file = path("damaged.pdf");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        // Closing writes out what is still buffered, so the parser sees the whole content.
        out.close();
        const auto result = StatementParser::parse(file, {});
        if (!opens)
            QVERIFY(!result);
    }

    // Parses share nothing: files read at once on several threads give what
    // they give one at a time.
    void severalFilesAtOnce() {
        const QStringList files{"checking.pdf", "card.pdf", "dayfirst.pdf", "letter.pdf"};
        QList<std::optional<StatementResult>> alone;
        for (const QString &file : files)
            alone << parseFile(file);
        // Sized before the first thread starts, so the elements never move and each thread writes
        // only its own one; no lock is needed.
        std::vector<std::optional<StatementResult>> together(files.size() * 2);
        std::vector<std::thread> threads;
        // The index is captured by value because the loop goes on changing it while the threads
        // run. With four names and eight threads, threads 1 and 5 both read card.pdf, so the same
        // file is also read twice at once.
        for (size_t i = 0; i < together.size(); ++i)
            threads.emplace_back([&, i] {
                together[i] = StatementParser::parse(path(files[i % files.size()]), {});
            });
        // All threads must be joined before the results are compared, and before the vector is
        // destroyed, since destroying a running std::thread ends the program.
        for (std::thread &t : threads)
            t.join();
        for (size_t i = 0; i < together.size(); ++i)
            QCOMPARE(together[i], alone[i % files.size()]);
    }

    void missingFile() { QVERIFY(!StatementParser::parse(path("nowhere.pdf"), {})); }

    // The user sees one message for every file that gives no result; the log
    // and the caller learn which of the three it was.
    void readFailures_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("write");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<ReadFailure>("failure");
        QTest::newRow("missing") << "nowhere.pdf" << false << QByteArray()
                                 << ReadFailure::unreadable;
        // An empty name stands for the temporary directory itself, which exists but cannot be read
        // as a file.
        QTest::newRow("folder") << "" << false << QByteArray() << ReadFailure::unreadable;
        QTest::newRow("empty") << "empty-file.pdf" << true << QByteArray() << ReadFailure::notPdf;
        QTest::newRow("text") << "notes.pdf" << true << QByteArray("Opening balance 10.00\n")
                              << ReadFailure::notPdf;
        QTest::newRow("locked") << "locked.pdf" << true
                                << testing::rawPdf({testing::RawPage{}},
                                                   testing::Encryption::password)
                                << ReadFailure::locked;
    }
    void readFailures() {
        QFETCH(QString, file);
        QFETCH(bool, write);
        QFETCH(QByteArray, bytes);
        QFETCH(ReadFailure, failure);
        // The file object lives only in this block, so it is closed and its content written before
        // the parse.
        if (write) {
            QFile out(path(file));
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(bytes);
        }
        // Has to be set before the parse. Qt Test also fails the test if no such message arrives,
        // so this checks the log line: it must end with the reason, with or without details in
        // brackets.
        QTest::ignoreMessage(QtInfoMsg,
                             QRegularExpression(": " + rawValue(failure) + "( \\(.*\\))?$"));
        auto given = ReadFailure(-1); // none of the reasons, until the parse sets one
        QVERIFY(!StatementParser::parse(file.isEmpty() ? m_dir.path() : path(file), {}, &given));
        QCOMPARE(given, failure);
    }
};

TAMBERLODE_TEST(ParserEndToEndTest)
#include "ParserEndToEndTest.moc"
