/*
 * Checks how single printed lines become transactions, by laying out words at chosen positions and
 * handing them to the statement reader's row functions. A test turns a short text spec into a
 * header, from which a run gets its table, then offers lines to that run one after another and
 * inspects the rows, account items and open row it gathers. The run carries state from one line to
 * the next, so the order and the vertical distance of the offered lines are part of what is
 * tested. Ledger tables and check grids share the same path up to the choice of row reader.
 */
#include "ParserFixtures.h"
#include "TamberlodeKit/reading/ParserRun.h"
#include "TamberlodeKit/text/CentsFormat.h"
#include "tests/TestRegistry.h"

#include <QTest>

using namespace tamberlode;
using namespace tamberlode::StatementParser;
using fixtures::Cell;

namespace {

// A spec is cells joined by ';', each written text@x, with an r after x to set the cell's right
// flag: "4.50@430r" gives the text 4.50, x 430 and right true. Every cell needs its '@', since
// parts[1] is read without a check, and neither separator can be part of a text.
QList<Word> cells(const QString &spec, double top = 100) {
    QList<Word> out;
    for (const QString &cell : spec.split(';')) {
        const auto parts = cell.split('@');
        const bool right = parts[1].endsWith('r');
        out += fixtures::words({parts[0], QString(parts[1]).remove('r').toDouble(), right}, top);
    }
    return out;
}

// A run inside the table whose header is given in cells.
Run runIn(const QString &header, bool dayFirst = false) {
    // The header sits at top 80, above the rows, which the tests start at 100. The spec must be
    // one that tableHeader recognises, because offer uses run.table without testing it.
    Run run;
    run.dayFirst = dayFirst;
    run.table = tableHeader(cells(header, 80));
    return run;
}

const QString simpleLedger = "Date@50;Description@100;Amount@400";
// The x values are where the headings begin, while amounts in the rows are placed with the r flag.
// In the tests below 355r falls to Withdrawals, 420r to Deposits and 495r to Balance.
const QString bankLedger = "Date@50;Description@100;Withdrawals@300;Deposits@380;Balance@460";
// Two groups of check, date and amount side by side, so one printed line can give two rows.
const QString checkGrid = "Check@50;Date@100;Amount@160;Check@300;Date@350;Amount@410";

// Offers one line at `top` (10 pt high) to the reader of the run's table.
bool offer(Run &run, const QString &spec, double top, int page = 0) {
    // Returns the reader's answer: true when it took the line, false when it declined it. A taken
    // line need not add a row, since it may extend the open one or be a total or a balance.
    const auto words = cells(spec, top);
    if (run.table->kind == Table::Kind::grid)
        return readGridRow(page, words, run.table->ranges, top + 10, run);
    // The ledger reader works from the column labels, the grid reader from the ranges. The date
    // order goes in with the words here, whereas the grid reader finds it in the run.
    return readLedgerRow(page, LedgerWords::of(words, run.dayFirst), run.table->columns.labels, top,
                         top + 10, run);
}

// Month, day and year without padding; a date without a year shows 0, so January 5 gives "1/5/0".
QString dateText(const PartialDate &d) {
    return QString("%1/%2/%3").arg(d.month).arg(d.day).arg(d.year ? *d.year : 0);
}

} // namespace

// Qt Test calls each private slot as a test and runs a slot X once for each row that X_data adds.
// Each test builds its own Run, so no rows carry over between cases.
class ParserRowsTest : public QObject {
    Q_OBJECT

private slots:
    void ledgerRowStaysOpen() {
        Run run = runIn(simpleLedger);
        QVERIFY(offer(run, "01/05@50;Coffee Shop@100;4.50@430r", 100));
        // QCOMPARE leaves the test when it fails, which keeps the next line from indexing an empty
        // list.
        QCOMPARE(run.txs.size(), 1);
        const RawTx &tx = run.txs[0];
        QCOMPARE(tx.date, (PartialDate{std::nullopt, 1, 5}));
        QCOMPARE(tx.desc, QString("Coffee Shop"));
        QCOMPARE(tx.amount->cents, 450);
        QCOMPARE(tx.role, Role::amount);
        // open holds the index of the row that later lines may still extend, here the first and
        // only one.
        QCOMPARE(run.open, 0);
        QCOMPARE(run.account().items, QList<Item>{Item::row(0)});
    }

    // The first row covers 100 to 110, so a top of 118 leaves a gap of 8 and 122 a gap of 12. The
    // last case keeps the accepted gap but starts at 90, left of the Description heading at 100.
    void continuation_data() {
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("x");
        QTest::addColumn<bool>("taken");
        QTest::newRow("8 pt below") << 118.0 << 100.0 << true;
        QTest::newRow("12 pt below") << 122.0 << 100.0 << false;
        QTest::newRow("left of the description") << 118.0 << 90.0 << false;
    }
    void continuation() {
        QFETCH(double, top);
        QFETCH(double, x);
        QFETCH(bool, taken);
        Run run = runIn(simpleLedger);
        offer(run, "01/05@50;Coffee Shop@100;4.50@430r", 100);
        QCOMPARE(offer(run, QString("Main Street@%1").arg(x), top), taken);
        QCOMPARE(run.txs[0].desc, QString(taken ? "Coffee Shop Main Street" : "Coffee Shop"));
        // A joined line moves the row's bottom to its own, 118 + 10 = 128, so the gap to the next
        // line is measured from there. A declined line leaves it at 110.
        QCOMPARE(run.txs[0].bottom, taken ? top + 10 : 110.0);
    }

    // An overdrawn or credit marker after the balance signs it.
    void balanceMarker_data() {
        // Each value starts with ';' because it is appended to a finished spec. The balance ends
        // at 495, so a marker at 498 is 3 away and counts, while one at 520 is 25 away and falls
        // to the description.
        QTest::addColumn<QString>("balance"); // cells after the balance's own
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("desc");
        QTest::newRow("none") << "" << qint64(10164) << "Garage";
        QTest::newRow("D") << ";D@498" << qint64(-10164) << "Garage";
        QTest::newRow("OD") << ";OD@498" << qint64(-10164) << "Garage";
        QTest::newRow("DR") << ";DR@498" << qint64(-10164) << "Garage";
        QTest::newRow("CR") << ";CR@498" << qint64(10164) << "Garage";
        QTest::newRow("set apart") << ";D@520" << qint64(10164) << "Garage D";
        // Only a whole marker counts: ODD begins with OD but stays an ordinary word, and the
        // balance keeps its sign.
        QTest::newRow("another word") << ";ODD@498" << qint64(10164) << "Garage ODD";
    }
    void balanceMarker() {
        QFETCH(QString, balance);
        QFETCH(qint64, cents);
        QFETCH(QString, desc);
        Run run = runIn(bankLedger);
        QVERIFY(offer(run, "05/03@50;Garage@100;325.60@330r;101.64@495r" + balance, 100));
        QCOMPARE(run.txs[0].balance, cents);
        QCOMPARE(run.txs[0].desc, desc);
    }

    // A check list one check to a line, the number first, a mark after it
    // when out of sequence.
    void checkNumberFirst_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("desc");
        QTest::newRow("plain") << "1234@50;07/14@100;$1,471.99@190r"
                               << "Check 1234";
        QTest::newRow("mark apart") << "1236 ^@50;07/16@100;$85.00@190r"
                                    << "Check 1236";
        QTest::newRow("mark joined") << "1236^@50;07/16@100;$85.00@190r"
                                     << "Check 1236";
    }
    void checkNumberFirst() {
        QFETCH(QString, line);
        QFETCH(QString, desc);
        Run run = runIn("Number@50;Date@100;Amount@160");
        // A single group of number, date and amount is enough to make a grid; it need not repeat
        // across the page.
        QCOMPARE(run.table->kind, Table::Kind::grid);
        QVERIFY(offer(run, line, 100));
        QCOMPARE(run.txs.size(), 1);
        QCOMPARE(run.txs[0].desc, desc);
        QVERIFY(run.txs[0].flags.isEmpty());
        // The printed amounts have no minus sign, so the negative mark comes from the line being a
        // check.
        QVERIFY(run.txs[0].amount->markedNegative());
    }

    // At 99 the date is still left of the Description heading at 100, yet far from its own heading
    // at 50. It is not taken as a date, and with no row open the whole line is declined.
    void dateRightOfTheDateColumnIsNoDate() {
        Run run = runIn(simpleLedger);
        QVERIFY(!offer(run, "01/05@99;Coffee@130;4.50@430r", 100));
        QVERIFY(run.txs.isEmpty());
    }

    // 13/25 has no valid month in either order. The row above is one source for a date and the
    // statement period another; with neither, the line is declined rather than given an invented
    // date.
    void unreadableDate_data() {
        QTest::addColumn<bool>("earlierRow");
        QTest::addColumn<bool>("period");
        QTest::addColumn<QString>("date"); // empty: declined
        QTest::newRow("takes the row above's date") << true << false << "1/5/0";
        QTest::newRow("takes the period's first day") << false << true << "3/1/2026";
        QTest::newRow("nothing to take") << false << false << "";
    }
    void unreadableDate() {
        QFETCH(bool, earlierRow);
        QFETCH(bool, period);
        QFETCH(QString, date);
        Run run = runIn(simpleLedger);
        if (period)
            run.period = Period{{2026, 3, 1}, {2026, 3, 31}};
        if (earlierRow)
            offer(run, "01/05@50;Coffee@100;4.50@430r", 100);
        // Far below the row above: the unreadable date still inherits.
        const bool taken = offer(run, "13/25@50;Refund@100;10.00@430r", 300);
        QCOMPARE(taken, !date.isEmpty());
        // A declined line leaves txs empty in this case, so last() below must not be reached.
        if (!taken)
            return;
        const RawTx &tx = run.txs.last();
        QCOMPARE(dateText(tx.date), date);
        QCOMPARE(tx.desc, QString("Refund"));
        // The borrowed date is flagged with the text as printed, whichever source it came from.
        QCOMPARE(tx.flags,
                 QStringList{"date 13/25 can't be read in this date order (MM/DD or DD/MM)"});
    }

    void undatedAmountUnderOneDate() {
        Run run = runIn(simpleLedger);
        offer(run, "01/05@50;Coffee@100;4.50@430r", 100);
        // The open row already has its amount, so a second amount just below starts a new row that
        // shares the date. Compare lateAmountAndLateBalance, where the open row has none and the
        // amount joins it.
        QVERIFY(offer(run, "Bakery@100;3.00@430r", 112));
        QCOMPARE(run.txs.size(), 2);
        QCOMPARE(run.txs[1].date, run.txs[0].date);
        // The last row ends at 122, so a line at 300 is too far away to inherit its date.
        QVERIFY(!offer(run, "Far below@100;3.00@430r", 300));
    }

    // Both cases offer the same line, 01/03 then 01/05, and only the headings swap. Day 3 or 5
    // therefore shows that the heading decides, not the order of the dates.
    void transactionDateColumnWins_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<int>("day");
        QTest::newRow("trans date first")
            << "Trans Date@40;Post Date@100;Description@160;Amount@400" << 3;
        QTest::newRow("post date first")
            << "Post Date@40;Trans Date@100;Description@160;Amount@400" << 5;
    }
    void transactionDateColumnWins() {
        QFETCH(QString, header);
        QFETCH(int, day);
        Run run = runIn(header);
        QVERIFY(offer(run, "01/03@40;01/05@100;Coffee@160;4.50@430r", 100));
        QCOMPARE(run.txs[0].date.day, day);
        // The date that was not chosen must not leak into the description either.
        QCOMPARE(run.txs[0].desc, QString("Coffee"));
    }

    void referenceColumns_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("desc");
        QTest::newRow("ref") << "Ref" << QStringList{"Check"};
        QTest::newRow("reference number") << "Reference Number" << QStringList{"Check"};
        QTest::newRow("check number") << "Check Number" << QStringList{"Check", "88123"};
        QTest::newRow("check no") << "Check No" << QStringList{"Check", "88123"};
        QTest::newRow("serial") << "Serial No" << QStringList{"Check", "88123"};
    }
    // Reference numbers never reach the description; check and serial numbers
    // follow it.
    void referenceColumns() {
        // The number is printed left of the description, so the expected "Check 88123" is not the
        // reading order of the line.
        QFETCH(QString, column);
        QFETCH(QStringList, desc);
        Run run = runIn("Date@50;" + column + "@90;Description@180;Amount@400");
        QVERIFY(offer(run, "01/03@50;88123@90;Check@180;4.50@430r", 100));
        QCOMPARE(run.txs[0].desc, desc.join(' '));
    }

    void referenceColumnsAfterTheDescription_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("desc");
        QTest::newRow("reference number") << "Reference Number"
                                          << "2469216"
                                          << "Coffee Shop";
        QTest::newRow("reference of letters and digits") << "Ref"
                                                         << "24692A7K"
                                                         << "Coffee Shop";
        // The cell is all digits, like a check number, so only the heading tells the reader to
        // drop it.
        QTest::newRow("card's account number") << "Account Number"
                                               << "4417"
                                               << "Coffee Shop";
        QTest::newRow("check number") << "Check Number"
                                      << "88123"
                                      << "Coffee Shop 88123";
        QTest::newRow("description running on") << "Reference Number"
                                                << "CA"
                                                << "Coffee Shop CA";
    }
    // Card statements print a reference and the card's account number after
    // the description; they never reach it, but words without a digit of a
    // description running long do.
    void referenceColumnsAfterTheDescription() {
        QFETCH(QString, column);
        QFETCH(QString, cell);
        QFETCH(QString, desc);
        Run run = runIn("Date@50;Description@100;" + column + "@300;Amount@450");
        QVERIFY(offer(run, "01/03@50;Coffee Shop@100;" + cell + "@300;4.50@480r", 100));
        QCOMPARE(run.txs[0].desc, desc);
    }

    void amounts_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("amount"); // cents, "?" without
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QStringList>("flags");
        QTest::newRow("withdrawal") << "01/05@50;ATM@100;5.00@355r;95.00@495r"
                                    << "5.00" << int(Role::debit) << "95.00" << QStringList{};
        // The first amount is kept with its role, and the second only leaves a flag.
        QTest::newRow("two amounts")
            << "01/05@50;Swap@100;5.00@355r;7.00@420r"
            << "5.00" << int(Role::debit) << "?" << QStringList{"more than one amount on the row"};
        QTest::newRow("balance only") << "01/05@50;Interest@100;1,000.00@495r"
                                      << "?" << -1 << "1000.00" << QStringList{};
        QTest::newRow("negative balance") << "01/05@50;Fee@100;2.00@355r;(3.00)@495r"
                                          << "2.00" << int(Role::debit) << "-3.00" << QStringList{};
        // The amount ends at 380, exactly where the Deposits heading starts. It goes to
        // Withdrawals as a debit, with a flag to show the doubt.
        QTest::newRow("between two columns")
            << "01/05@50;Odd@100;5.00@380r"
            << "5.00" << int(Role::debit) << "?" << QStringList{"amount sits between two columns"};
        // 12.00 stands in the description, so it neither becomes the amount nor raises the flag
        // for a second one.
        QTest::newRow("amount under no column")
            << "01/05@50;Order 12.00@100;5.00@420r"
            << "5.00" << int(Role::credit) << "?" << QStringList{};
    }
    void amounts() {
        QFETCH(QString, line);
        QFETCH(QString, amount);
        QFETCH(int, role);
        QFETCH(QString, balance);
        QFETCH(QStringList, flags);
        Run run = runIn(bankLedger);
        QVERIFY(offer(run, line, 100));
        const RawTx &tx = run.txs[0];
        // centsText gives "?" for an absent value, which keeps a missing amount apart from one of
        // 0.00.
        QCOMPARE(centsText(tx.amount ? std::optional<qint64>(tx.amount->cents) : std::nullopt),
                 amount);
        // -1 stands for no role, as on a line that carries only a balance.
        QCOMPARE(tx.role ? int(*tx.role) : -1, role);
        QCOMPARE(centsText(tx.balance), balance);
        QCOMPARE(tx.flags, flags);
    }

    void totalLines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("total");
        QTest::newRow("total deposits") << "Total Deposits@100;200.00@430r" << true;
        QTest::newRow("page total") << "Page Total@100;300.00@430r" << true;
        QTest::newRow("subtotal") << "Subtotal@100;45.00@430r" << true;
        // A date in front does not turn a total into a transaction.
        QTest::newRow("dated total") << "01/31@50;Total fees@100;3.00@430r" << true;
        // Containing the word is not enough: this line becomes an undated row under the date above
        // it.
        QTest::newRow("total inside") << "Interest total@100;5.00@430r" << false;
    }
    void totalLines() {
        QFETCH(QString, line);
        QFETCH(bool, total);
        Run run = runIn(simpleLedger);
        offer(run, "01/05@50;Coffee@100;4.50@430r", 100);
        QVERIFY(offer(run, line, 112));
        QCOMPARE(run.txs.size(), total ? 1 : 2);
        // A total line is taken without adding a row and closes the open one, while an ordinary
        // row becomes the open one itself.
        QCOMPARE(run.open.has_value(), !total);
    }

    void balanceRows() {
        Run run = runIn(bankLedger);
        QVERIFY(offer(run, "Beginning Balance@100;900.00@495r", 100));
        QVERIFY(offer(run, "Beginning Balance@100;800.00@495r", 112));
        QVERIFY(offer(run, "01/02@50;Deposit@100;50.00@420r", 124));
        QVERIFY(offer(run, "Ending Balance@100;950.00@495r", 136));
        QVERIFY(run.txs.size() == 1);
        // The first opening balance stays the first anchor although a second one follows; both are
        // kept among the items, in printed order. The ending balance is held apart as the closing
        // anchor and adds no item.
        QCOMPARE(run.account().firstAnchor, 90000);
        QCOMPARE(run.account().lastClosingAnchor, 95000);
        QCOMPARE(run.account().items,
                 (QList<Item>{Item::anchor(90000), Item::anchor(80000), Item::row(0)}));
        QVERIFY(!run.open);
    }

    // One transaction spread over three lines, each 2 below the one before. The row is made
    // without an amount, the second line supplies 250.00 under Deposits, the third the balance,
    // and the text of all three is joined.
    void lateAmountAndLateBalance() {
        Run run = runIn(bankLedger);
        QVERIFY(offer(run, "02/03@50;Wire Transfer@100", 100));
        QVERIFY(!run.txs[0].amount);
        QVERIFY(offer(run, "Acme Corp@100;250.00@420r", 112));
        QCOMPARE(run.txs[0].amount->cents, 25000);
        QCOMPARE(run.txs[0].role, Role::credit);
        QVERIFY(offer(run, "Ref 7@100;1,250.00@495r", 124));
        QCOMPARE(run.txs[0].balance, 125000);
        QCOMPARE(run.txs[0].desc, QString("Wire Transfer Acme Corp Ref 7"));
        QCOMPARE(run.txs[0].bottom, 134.0);
    }

    void pendingKindGoesToTheFirstRow() {
        Run run = runIn(simpleLedger);
        run.pendingKind = AccountKind::savings;
        offer(run, "01/05@50;Coffee@100;4.50@430r", 100);
        QCOMPARE(run.account().kind, AccountKind::savings);
        // The pending kind is used up by the row that receives it, so it cannot carry over to a
        // later account.
        QVERIFY(!run.pendingKind);
    }

    void gridCells_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("rows"); // "desc|cents|month/day|flags"
        QTest::newRow("full cell")
            << "1234@50;01/15@100;100.00@160" << QStringList{"Check 1234|10000|1/15|"};
        QTest::newRow("two cells")
            << "1234@50;01/15@100;100.00@160;1235@300;01/16@350;25.00@410"
            << QStringList{"Check 1234|10000|1/15|", "Check 1235|2500|1/16|"};
        QTest::newRow("no check number")
            << "01/15@100;100.00@160" << QStringList{"Check ?|10000|1/15|check number not found"};
        // Without a date the cell gives no row, and as it is the only cell, offer must return
        // false.
        QTest::newRow("no date") << "1234@50;100.00@160" << QStringList{};
        QTest::newRow("number sign")
            << "#1234@50;01/15@100;(100.00)@160" << QStringList{"Check 1234|10000|1/15|"};
        QTest::newRow("asterisk") << "1234*@50;01/15@100;100.00@160"
                                  << QStringList{"Check 1234|10000|1/15|"};
        // One digit and ten digits both fail as a check number, yet the row is kept with "?" and a
        // flag, so its amount is not lost.
        QTest::newRow("one digit") << "7@50;01/15@100;100.00@160"
                                   << QStringList{"Check ?|10000|1/15|check number not found"};
        QTest::newRow("ten digits") << "1234567890@50;01/15@100;100.00@160"
                                    << QStringList{"Check ?|10000|1/15|check number not found"};
        // With no earlier row and no period, a grid row falls back to 1/1 and is flagged, where
        // the ledger reader declines such a line.
        QTest::newRow("unreadable date") << "1234@50;13/45@100;100.00@160"
                                         << QStringList{"Check 1234|10000|1/1|date 13/45 can't "
                                                        "be read in this date order (MM/DD or "
                                                        "DD/MM)"};
    }
    void gridCells() {
        QFETCH(QString, line);
        QFETCH(QStringList, rows);
        Run run = runIn(checkGrid);
        QCOMPARE(run.table->kind, Table::Kind::grid);
        QCOMPARE(offer(run, line, 100), !rows.isEmpty());
        QStringList got;
        for (const RawTx &tx : run.txs) {
            QCOMPARE(tx.section, -1);
            // The sign is held apart from the cents: both 100.00 and (100.00) give 10000 with
            // minus set.
            QVERIFY(tx.amount->minus && !tx.amount->cr && !tx.role);
            got << QString("%1|%2|%3/%4|%5")
                       .arg(tx.desc)
                       .arg(tx.amount->cents)
                       .arg(tx.date.month)
                       .arg(tx.date.day)
                       .arg(tx.flags.join(';'));
        }
        QCOMPARE(got, rows);
    }

    // The count tells how many words the date took up, so "5 Mar 2024" uses 3. Mar at 50 and 5 at
    // 100 are too far apart to form one date.
    void leadingDate_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("used"); // 0: no date
        QTest::newRow("slash") << "01/05@50;Coffee@100" << 1;
        QTest::newRow("day month year") << "5 Mar 2024@50;Coffee@100" << 3;
        QTest::newRow("month day") << "Mar 5@50;Coffee@100" << 2;
        QTest::newRow("words too far apart") << "Mar@50;5@100" << 0;
        QTest::newRow("not a date") << "Coffee@50" << 0;
    }
    void leadingDate() {
        QFETCH(QString, line);
        QFETCH(int, used);
        // The qualifier is needed because this slot has the same name and would hide the function.
        const auto found = StatementParser::leadingDate(cells(line), 0, false);
        QCOMPARE(found ? found->wordsUsed : 0, used);
    }
};

// The moc output is included after the class because a Q_OBJECT class defined in a .cpp file needs
// its generated code in the same translation unit.
TAMBERLODE_TEST(ParserRowsTest)
#include "ParserRowsTest.moc"
