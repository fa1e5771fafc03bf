/*
 * Checks how finish turns the raw rows of a Run into accounts with signed amounts, full dates,
 * balances and notes, without any PDF. The helpers build a Run for March 2026, the tests then
 * change its period, evidence or summary, and finish is called last. Amounts are whole cents, so
 * 120000 means 1,200.00. Most expectations come down to which evidence wins when several pieces
 * disagree, and which note is left when there is none.
 */
#include "TamberlodeKit/reading/ParserRun.h"
#include "tests/TestRegistry.h"

#include <QTest>

using namespace tamberlode;
using namespace tamberlode::StatementParser;

namespace {

// Compared as a whole string, so a change to the parser's wording has to be made here too.
const QString signNote = "sign not certain (no marker, no section, no balance to check)";

// A raw row of `cents` (negative: printed with a minus sign) on 1 March.
RawTx raw(qint64 cents, std::optional<Role> role = Role::amount,
          std::optional<qint64> balance = std::nullopt) {
    RawTx tx;
    // No year is given, so finish has to find one; with the period set by march it becomes 2026.
    tx.date = {std::nullopt, 3, 1};
    tx.desc = "Row";
    // The size and the printed sign are kept apart: raw(-100) holds 100 with the minus mark set
    // and the other marks off.
    tx.amount = Amount{std::abs(cents), cents < 0, false, false, false};
    tx.role = role;
    tx.balance = balance;
    tx.top = 100;
    tx.bottom = 110;
    tx.minX = 50;
    tx.maxX = 400;
    return tx;
}

// The account's items refer to rows by their index in run.txs, so the row is appended first and
// its index is then size() - 1. Items keep the reading order, which matters once anchors stand
// between rows.
void addRow(Run &run, const RawTx &tx) {
    run.txs << tx;
    run.account().items << Item::row(run.txs.size() - 1);
}

Run march(const QList<RawTx> &rows) {
    Run run;
    // Covers the date that raw gives, so rows get no date notes unless a test replaces the period
    // or resets it.
    run.period = Period{{2026, 3, 1}, {2026, 3, 31}};
    for (const RawTx &tx : rows)
        addRow(run, tx);
    return run;
}

QList<qint64> cents(const AccountResult &account) {
    QList<qint64> out;
    for (const Transaction &t : account.transactions)
        out << t.cents;
    return out;
}

} // namespace

class ParserFinishTest : public QObject {
    Q_OBJECT

private slots:
    // Lists the evidence for a sign from strongest to weakest. The expected sign is 1 for money in
    // and -1 for money out, on cards and bank accounts alike.
    void signs_data() {
        QTest::addColumn<bool>("card");
        QTest::addColumn<int>("role"); // -1: none (check grid)
        QTest::addColumn<QString>("marker");
        QTest::addColumn<int>("section");
        QTest::addColumn<bool>("marksElsewhere"); // another row shows a minus sign
        QTest::addColumn<int>("sign");
        QTest::addColumn<bool>("uncertain");

        // Runs the cases that both kinds of account share; only the minus sign gives different
        // answers for the two.
        for (bool card : {false, true}) {
            const char *a = card ? "card " : "bank ";
            QTest::addRow("%sgrid", a) << card << -1 << "" << 0 << false << -1 << false;
            // The mark and the section both say money in, but the debit column outranks them; the
            // credit case below is the mirror image.
            QTest::addRow("%sdebit", a)
                << card << int(Role::debit) << "cr" << 1 << false << -1 << false;
            QTest::addRow("%scredit", a)
                << card << int(Role::credit) << "minus" << -1 << false << 1 << false;
            // On a bank account a minus means money out. On a card it lowers what is owed, so it
            // counts as money in.
            QTest::addRow("%sminus", a)
                << card << int(Role::amount) << "minus" << 0 << false << (card ? 1 : -1) << false;
            QTest::addRow("%sCR", a)
                << card << int(Role::amount) << "cr" << 0 << false << 1 << false;
            QTest::addRow("%smoney in section", a)
                << card << int(Role::amount) << "" << 1 << false << 1 << false;
            QTest::addRow("%smoney out section", a)
                << card << int(Role::amount) << "" << -1 << false << -1 << false;
        }
        // The card convention settles an amount without a mark: it is a charge, and no note is
        // needed.
        QTest::newRow("card unmarked charge")
            << true << int(Role::amount) << "" << 0 << false << -1 << false;
        QTest::newRow("card DR") << true << int(Role::amount) << "dr" << 0 << false << 1 << false;
        QTest::newRow("bank DR") << false << int(Role::amount) << "dr" << 0 << false << -1 << false;
        QTest::newRow("bank plus")
            << false << int(Role::amount) << "plus" << 0 << false << 1 << false;
        // With nothing to go by, the amount is taken as money in and the note tells the user that
        // this is not certain.
        QTest::newRow("bank unmarked")
            << false << int(Role::amount) << "" << 0 << false << 1 << true;
        // Another row shows that this statement prints minus signs, so a missing one means money
        // in, and the note goes away.
        QTest::newRow("bank unmarked among minus signs")
            << false << int(Role::amount) << "" << 0 << true << 1 << false;
    }
    void signs() {
        QFETCH(bool, card);
        QFETCH(int, role);
        QFETCH(QString, marker);
        QFETCH(int, section);
        QFETCH(bool, marksElsewhere);
        QFETCH(int, sign);
        QFETCH(bool, uncertain);
        RawTx tx = raw(500, role < 0 ? std::nullopt : std::optional(Role(role)));
        tx.amount->minus = marker == "minus";
        tx.amount->dr = marker == "dr";
        tx.amount->cr = marker == "cr";
        tx.amount->plus = marker == "plus";
        // Zero in the table means no section, so the field is left unset; storing 0 would be a
        // different input.
        if (section)
            tx.section = section;
        Run run = march({tx});
        // Added after the tested row, because the checks below look at the first transaction.
        if (marksElsewhere)
            addRow(run, raw(-100));
        run.account().cardEvidence = card;
        const AccountResult account = finish(run).accounts.first();
        QCOMPARE(account.transactions.first().cents, 500 * sign);
        QCOMPARE(account.transactions.first().flags.contains(signNote), uncertain);
        QCOMPARE(account.kind, card ? AccountKind::card : AccountKind::checking);
    }

    // Both sources agree here: 1,000.00 + 200.00 - 50.00 = 1,150.00 is the summary's closing and
    // also the last printed balance. With the summary present, the ends must not be marked as
    // taken from the running balance.
    void reconciledFromTheSummary() {
        Run run = march({raw(20000, Role::credit, 120000), raw(5000, Role::debit, 115000)});
        run.account().summaryOpening = 100000;
        run.account().summaryClosing = 115000;
        const AccountResult a = finish(run).accounts.first();
        QCOMPARE(a.reconciled, true);
        QVERIFY(!a.endsFromRunningBalance);
        QCOMPARE(cents(a), (QList<qint64>{20000, -5000}));
    }

    // Without a summary the opening is worked back from the first row, 1,200.00 - 200.00 =
    // 1,000.00, and the closing is the last printed balance.
    void endsFromTheRunningBalance() {
        const AccountResult a =
            finish(march({raw(20000, Role::credit, 120000), raw(5000, Role::debit, 115000)}))
                .accounts.first();
        QCOMPARE(a.opening, 100000);
        QCOMPARE(a.closing, 115000);
        QCOMPARE(a.reconciled, true);
        QVERIFY(a.endsFromRunningBalance);
    }

    void runningBalanceBreak() {
        // After 1,200.00 a debit of 50.00 should leave 1,150.00, but 1,160.00 is printed, so the
        // second row gets the note. The third is measured from the printed figure, 1,160.00 -
        // 10.00 = 1,150.00, so one break does not mark all the rows after it.
        Run run = march({raw(20000, Role::credit, 120000), raw(5000, Role::debit, 116000),
                         raw(1000, Role::debit, 115000)});
        run.account().summaryOpening = 100000;
        const AccountResult a = finish(run).accounts.first();
        QCOMPARE(a.transactions[1].flags,
                 QStringList{"running balance doesn't match (expected 1150.00)"});
        QVERIFY(a.transactions[2].flags.isEmpty()); // compared with 1,160.00
    }

    void balanceProvesTheSign() {
        // Unmarked amounts in one column: the printed balance tells which way.
        const AccountResult a = finish(march({raw(10000, Role::amount, 100000),
                                              raw(3000, Role::amount, 97000), raw(2000)}))
                                    .accounts.first();
        // From 1,000.00 an amount of 30.00 leads to the printed 970.00 only as money out, so the
        // second row turns negative. The first has no earlier balance and the third prints none,
        // so both stay money in and keep the note.
        QCOMPARE(cents(a), (QList<qint64>{10000, -3000, 2000}));
        QVERIFY(a.transactions[0].flags.contains(signNote)); // nothing to prove it by
        QVERIFY(a.transactions[1].flags.isEmpty());
        QCOMPARE(a.transactions[2].flags, QStringList{signNote});
    }

    // A card's balance is what is owed and moves against the signed amounts: 100.00 owed plus a
    // charge of 25.00 gives 125.00, and a payment of 100.00 leaves 25.00. The charge comes out as
    // -2500 and the payment as 10000.
    void cardRunningBalance() {
        Run run = march({raw(2500, Role::amount, 12500), raw(-10000, Role::amount, 2500)});
        run.account().cardEvidence = true;
        run.account().summaryOpening = 10000;
        run.account().summaryClosing = 2500;
        const AccountResult a = finish(run).accounts.first();
        QCOMPARE(cents(a), (QList<qint64>{-2500, 10000}));
        QCOMPARE(a.reconciled, true);
        QVERIFY(a.isCard);
        QVERIFY(a.transactions[0].flags.isEmpty());
    }

    // All rows are read against a period from 15 December 2025 to 14 January 2026, so a date
    // without a year could belong to either year.
    void dates_data() {
        QTest::addColumn<int>("year"); // 0: none printed
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QStringList>("flags");
        const QString outside = "date is outside the statement period";
        QTest::newRow("in the period") << 0 << 12 << 20 << "2025-12-20" << QStringList{};
        // 15 June 2026 is 152 days after the period and 15 June 2025 is 183 days before it; the
        // nearer 2026 is expected, with a note.
        QTest::newRow("months away") << 0 << 6 << 15 << "2026-06-15" << QStringList{outside};
        // 14 January plus 20 days is 3 February, the last day without a note; the next case is one
        // day later and gets one.
        QTest::newRow("20 days after") << 0 << 2 << 3 << "2026-02-03" << QStringList{};
        QTest::newRow("21 days after") << 0 << 2 << 4 << "2026-02-04" << QStringList{outside};
        // 29 February exists in none of 2025 to 2027: the date waits for the user.
        QTest::newRow("no such day") << 0 << 2 << 29 << "2026-02-29"
                                     << QStringList{outside, "year unknown (this day does not "
                                                             "exist in 2026)"};
        // A printed year is kept even when it is far off. It gets a note with its own wording, not
        // the one for years that were worked out.
        QTest::newRow("printed year far off") << 2024 << 12 << 20 << "2024-12-20"
                                              << QStringList{"date is far outside the statement "
                                                             "period"};
        QTest::newRow("printed year near") << 2026 << 2 << 3 << "2026-02-03" << QStringList{};
    }
    void dates() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QString, date);
        QFETCH(QStringList, flags);
        RawTx tx = raw(100, Role::credit);
        tx.date = {year ? std::optional(year) : std::nullopt, month, day};
        Run run = march({tx});
        // Replaces the March period with one that crosses New Year.
        run.period = Period{{2025, 12, 15}, {2026, 1, 14}};
        const Transaction t = finish(run).accounts.first().transactions.first();
        QCOMPARE(t.date.isoText(), date);
        QCOMPARE(t.flags, flags);
    }

    // 29 February exists in the year 10000, 60 days after this period ends, but not in 9999. The
    // five-digit year must not be chosen, so the date stays in 9999 with both notes.
    void yearPastFourDigitsIsUnknown() {
        RawTx tx = raw(100, Role::credit);
        tx.date = {std::nullopt, 2, 29};
        Run run = march({tx});
        run.period = Period{{9999, 12, 1}, {9999, 12, 31}};
        const Transaction t = finish(run).accounts.first().transactions.first();
        QCOMPARE(t.date, (Day{9999, 2, 29}));
        QCOMPARE(t.flags, (QStringList{"date is outside the statement period",
                                       "year unknown (this day does not exist in 9999)"}));
    }

    void yearsWithoutAPeriod_data() {
        QTest::addColumn<QList<int>>("years");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QStringList>("flags");
        const QString taken = "year taken from other dates on the statement";
        // 2026 appears five times and 2025 three times, so 2026 is taken, and the note says where
        // the year came from.
        QTest::newRow("most common year")
            << QList<int>{2025, 2025, 2025, 2026, 2026, 2026, 2026, 2026} << 3 << 1 << "2026-03-01"
            << QStringList{taken};
        // With no year to go by, 2000 fills the gap and the note says that the year is unknown.
        QTest::newRow("no year at all") << QList<int>{} << 3 << 1 << "2000-03-01"
                                        << QStringList{"year unknown (no statement period found)"};
        // The date stays as 2025-02-29 although there is no such day, so a Day can hold a date
        // that is not in the calendar.
        QTest::newRow("leap day in a common year")
            << QList<int>{2025} << 2 << 29 << "2025-02-29"
            << QStringList{taken, "year unknown (this day does not exist in 2025)"};
    }
    void yearsWithoutAPeriod() {
        QFETCH(QList<int>, years);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QString, date);
        QFETCH(QStringList, flags);
        RawTx tx = raw(100, Role::credit);
        tx.date = {std::nullopt, month, day};
        Run run = march({tx});
        // march has set a period that would give the year by itself, so it has to go before the
        // other years count.
        run.period.reset();
        run.allYears = years;
        const Transaction t = finish(run).accounts.first().transactions.first();
        QCOMPARE(t.date.isoText(), date);
        QCOMPARE(t.flags, flags);
    }

    // Without a period, a statement date gives the year; a row's month after
    // the statement's belongs to the year before.
    void statementDateGivesTheYear_data() {
        QTest::addColumn<QList<int>>("statementDate"); // year, month, day
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QStringList>("flags");
        const QList<int> january{2026, 1, 15};
        QTest::newRow("same month") << january << 1 << 5 << "2026-01-05" << QStringList{};
        // Only the months are compared: 20 January is after the statement's 15 January but keeps
        // the same year.
        QTest::newRow("same month, after the day")
            << january << 1 << 20 << "2026-01-20" << QStringList{};
        // Month 12 comes after the statement's month 1, so the row belongs to 2025; in the next
        // case 7 is not after 8, and the year stays 2014.
        QTest::newRow("month before, last year")
            << january << 12 << 18 << "2025-12-18" << QStringList{};
        QTest::newRow("month before, same year")
            << QList<int>{2014, 8, 15} << 7 << 30 << "2014-07-30" << QStringList{};
        QTest::newRow("leap day in a common year")
            << QList<int>{2026, 3, 15} << 2 << 29 << "2026-02-29"
            << QStringList{"year unknown (this day does not exist in 2026)"};
    }
    void statementDateGivesTheYear() {
        QFETCH(QList<int>, statementDate);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QString, date);
        QFETCH(QStringList, flags);
        RawTx tx = raw(100, Role::credit);
        tx.date = {std::nullopt, month, day};
        Run run = march({tx});
        run.period.reset();
        // A decoy: if the common year were used in place of the statement date, the rows would
        // land in 1999.
        run.allYears = {1999};
        run.statementDate = Day{statementDate[0], statementDate[1], statementDate[2]};
        const Transaction t = finish(run).accounts.first().transactions.first();
        QCOMPARE(t.date.isoText(), date);
        QCOMPARE(t.flags, flags);
    }

    // The statement date alone would put 18 December in 2025; the period makes it 2023.
    void periodOutranksStatementDate() {
        RawTx tx = raw(100, Role::credit);
        tx.date = {std::nullopt, 12, 18};
        Run run = march({tx});
        run.period = Period{{2023, 12, 1}, {2023, 12, 31}};
        run.statementDate = Day{2026, 1, 15};
        QCOMPARE(finish(run).accounts.first().transactions.first().date, (Day{2023, 12, 18}));
    }

    // Rows whose sign only the bank account's convention gave, with nothing
    // printed to check it, say so; any evidence or check keeps the note away.
    void unevidencedSigns_data() {
        // The note belongs to the account, not to single rows. Each named kind of evidence is
        // tried alone, so each must be enough to keep the note away.
        QTest::addColumn<QString>("evidence");
        QTest::addColumn<bool>("noted");
        QTest::newRow("none") << "" << true;
        QTest::newRow("card evidence") << "card" << false;
        QTest::newRow("account kind") << "kind" << false;
        QTest::newRow("running balance") << "balance" << false;
        QTest::newRow("opening and closing") << "ends" << false;
        QTest::newRow("section") << "section" << false;
        QTest::newRow("debit and credit columns") << "columns" << false;
    }
    void unevidencedSigns() {
        QFETCH(QString, evidence);
        QFETCH(bool, noted);
        // An unmarked amount and one with a minus: a bank account reads them as 25.00 in and
        // 100.00 out, a card the other way round, so the wrong kind would turn both signs.
        RawTx charge = raw(2500);
        RawTx payment = raw(-10000);
        if (evidence == "balance")
            charge.balance = 2500;
        if (evidence == "section")
            charge.section = payment.section = -1;
        if (evidence == "columns") {
            charge.role = Role::debit;
            payment.role = Role::credit;
        }
        Run run = march({charge, payment});
        run.account().cardEvidence = evidence == "card";
        if (evidence == "kind")
            run.account().kind = AccountKind::checking;
        // Opening and closing fit the bank reading, 0 + 25.00 - 100.00 = -75.00, which confirms
        // the signs.
        if (evidence == "ends") {
            run.account().summaryOpening = 0;
            run.account().summaryClosing = -7500;
        }
        const QStringList notes = finish(run).accounts.first().flags;
        QCOMPARE(notes.size(), noted ? 1 : 0);
        if (noted)
            QVERIFY(notes.first().startsWith("signs not checked: nothing shows whether this is a "
                                             "bank account or a card"));
    }

    // Dates that only the other order reads, the period too when printed,
    // make a statement note that names the command to choose.
    void dateOrderNote_data() {
        QTest::addColumn<bool>("dayFirst");
        QTest::addColumn<int>("dayFirstDates");
        QTest::addColumn<int>("monthFirstDates");
        QTest::addColumn<QString>("periodRead"); // "chosen", "other", "both", "none"
        QTest::addColumn<QString>("command");    // empty: no note
        const QString ddmm = "Read Dates as DD/MM";
        // The chosen order is month first, but three dates read only day first and no period
        // speaks against it, so the note appears.
        QTest::newRow("day-first dates, no period") << false << 3 << 0 << "none" << ddmm;
        QTest::newRow("period only day first") << false << 3 << 0 << "other" << ddmm;
        QTest::newRow("period both ways") << false << 1 << 0 << "both" << ddmm;
        // A period that reads only in the chosen order outweighs the three dates, so there is no
        // note.
        QTest::newRow("period only month first") << false << 3 << 0 << "chosen"
                                                 << "";
        // One date that reads only month first is enough to stop the note, since then neither
        // order fits all the dates.
        QTest::newRow("dates both ways") << false << 3 << 1 << "other"
                                         << "";
        QTest::newRow("order chosen right") << true << 3 << 0 << "both"
                                            << "";
        QTest::newRow("no telling dates") << false << 0 << 0 << "none"
                                          << "";
        QTest::newRow("month-first dates read day first") << true << 0 << 2 << "none"
                                                          << "Read Dates as MM/DD (US)";
    }
    void dateOrderNote() {
        QFETCH(bool, dayFirst);
        QFETCH(int, dayFirstDates);
        QFETCH(int, monthFirstDates);
        QFETCH(QString, periodRead);
        QFETCH(QString, command);
        Run run = march({raw(100, Role::credit)});
        run.dayFirst = dayFirst;
        run.hints.dayFirstDates = dayFirstDates;
        run.hints.monthFirstDates = monthFirstDates;
        const Period period{{2026, 2, 1}, {2026, 2, 28}};
        // Clears the period from march, so that "none" really has none; "both" then fills the two
        // fields below with the same period.
        run.period.reset();
        if (periodRead == "chosen" || periodRead == "both")
            run.period = period;
        if (periodRead == "other" || periodRead == "both")
            run.otherOrderPeriod = period;
        const QStringList flags = finish(run).flags;
        QCOMPARE(flags.size(), command.isEmpty() ? 0 : 1);
        // Only the end of the note is compared: it has to name the menu command that switches to
        // the other order.
        if (!command.isEmpty())
            QVERIFY2(flags.first().endsWith("choose Statement > " + command),
                     qPrintable(flags.first()));
    }

    void rowFields() {
        RawTx tx = raw(-1234, Role::amount, 5000);
        tx.desc = "Coffee Shop Main Street";
        // Raw rows count pages from 0 and finished transactions from 1, so this becomes page 1.
        tx.page = 0;
        tx.flags = {"amount sits between two columns"};
        tx.maxX = tx.minX; // a box never collapses
        Run run = march({tx});
        // A new Run already has one account, and its key is passed on to every row as the account
        // number.
        run.accts[0].key = "1234";
        const Transaction t = finish(run).accounts.first().transactions.first();
        QCOMPARE(t.description, QString("Coffee Shop Main Street"));
        QCOMPARE(t.page, 1);
        QCOMPARE(t.account, QString("1234"));
        QCOMPARE(t.balance, 5000);
        // Left and right are both 50, so the box gets a width of 1; its height is 110 - 100 = 10.
        QCOMPARE(t.box, QRectF(50, 100, 1, 10));
        QCOMPARE(t.flags, QStringList{"amount sits between two columns"});
    }

    void accountsWithoutRows_data() {
        QTest::addColumn<qint64>("opening");
        QTest::addColumn<qint64>("closing");
        QTest::addColumn<bool>("kept");
        // Equal opening and closing balances without any rows leave nothing to report, so the
        // account is dropped; a difference means that rows were missed, so that account stays.
        QTest::newRow("unchanged") << qint64(10000) << qint64(10000) << false;
        QTest::newRow("changed") << qint64(10000) << qint64(15000) << true;
    }
    void accountsWithoutRows() {
        QFETCH(qint64, opening);
        QFETCH(qint64, closing);
        QFETCH(bool, kept);
        Run run;
        // A row without an amount never becomes a transaction, so the account counts as having no
        // rows even though an item was added.
        RawTx noAmount = raw(0);
        noAmount.amount.reset();
        addRow(run, noAmount); // a note that is dropped with the account
        run.account().summaryOpening = opening;
        run.account().summaryClosing = closing;
        const auto result = finish(run);
        QCOMPARE(result.accounts.size(), kept ? 1 : 0);
        if (!kept)
            return;
        const AccountResult &a = result.accounts.first();
        // Both ends are known and 100.00 does not become 150.00 without rows, so the answer is
        // false and not unset.
        QCOMPARE(a.reconciled, false);
        QVERIFY(a.transactions.isEmpty());
        QCOMPARE(a.flags, QStringList{"balance changed but no transactions were read"});
    }

    // Follows a balance through rows and anchors in reading order. The first anchor sets it to
    // 500.00 and the row of -20.00 makes it 480.00, so the later anchor of 500.00 gets a note. The
    // balance then goes on from that anchor, and 500.00 + 10.00 matches the last row's printed
    // 510.00.
    void anchors() {
        Run run = march({});
        run.account().summaryOpening = 40000;
        RawTx noAmount = raw(0);
        noAmount.amount.reset();
        // Counted from 0, so the note speaks of page 2.
        noAmount.page = 1;
        noAmount.desc = "Wire transfer";
        addRow(run, noAmount);
        run.account().items << Item::anchor(50000); // no row walked yet: taken silently
        addRow(run, raw(-2000, Role::amount));
        // An anchor without a value adds no note and leaves the balance as it was: the next anchor
        // is still compared with 480.00.
        run.account().items << Item::anchor(std::nullopt);
        run.account().items << Item::anchor(50000);
        addRow(run, raw(1000, Role::amount, 51000));
        const AccountResult a = finish(run).accounts.first();
        QCOMPARE(a.flags, (QStringList{"a dated line on page 2 had no amount: \"Wire transfer\"",
                                       "balance forward 500.00 doesn't follow from the rows above "
                                       "(480.00); rows may be missing"}));
        QCOMPARE(a.opening, 40000); // the summary still gives the opening
        // Index 1 is the last row added, because the line without an amount gives no transaction.
        QVERIFY(a.transactions[1].flags.isEmpty());
    }

    void unnamedAccountWithoutRowsIsLeftOut() {
        Run run;
        run.accts << Acct{};
        run.accts[1].key = "1234";
        // addRow puts rows in the current account, so this sends the row to the second one and
        // leaves the first without a name or rows.
        run.cur = 1;
        addRow(run, raw(100, Role::credit));
        const auto result = finish(run);
        QCOMPARE(result.accounts.size(), 1);
        QCOMPARE(result.accounts[0].number, QString("1234"));
        // With no summary and no printed balance there is nothing to compare, so the value stays
        // unset, which is not the same as false.
        QVERIFY(!result.accounts[0].reconciled.has_value());
    }

    // Totals beyond 64 bits leave the account not reconciled instead of
    // wrapping around.
    void hugeTotalsAreNotReconciled() {
        Run run;
        run.account().summaryOpening = 0;
        run.account().summaryClosing = 0;
        // 93,000 rows of nearly 10^14 cents add up to about 9.3 * 10^18, above the 64-bit limit of
        // about 9.22 * 10^18, which is passed at row 92,234.
        for (int i = 0; i < 93000; ++i)
            addRow(run, raw(99999999999999, Role::credit));
        const AccountResult a = finish(run).accounts.first();
        QCOMPARE(a.reconciled, false);
    }

    void mostCommonYear_data() {
        QTest::addColumn<QList<int>>("years");
        QTest::addColumn<int>("year"); // 0: none
        QTest::newRow("none") << QList<int>{} << 0;
        // 2025 wins by count although 2026 comes first in the list.
        QTest::newRow("most often") << QList<int>{2026, 2025, 2025} << 2025;
    }
    void mostCommonYear() {
        QFETCH(QList<int>, years);
        QFETCH(int, year);
        // The namespace is needed here: inside the class the plain name would find this test
        // method, not the function under test.
        QCOMPARE(StatementParser::mostCommonYear(years).value_or(0), year);
    }

    void resultCarriesTheRun() {
        Run run = march({raw(100, Role::credit)});
        run.flags = {"note"};
        // Scanned pages are passed on as they are, without the step from 0 to 1 that the page of a
        // row gets.
        run.scanned = {2};
        run.hints.a4Pages = 1;
        const auto result = finish(run);
        QCOMPARE(result.flags, QStringList{"note"});
        QCOMPARE(result.periodStart, (Day{2026, 3, 1}));
        QCOMPARE(result.periodEnd, (Day{2026, 3, 31}));
        QCOMPARE(result.scannedPages, QList<int>{2});
        QCOMPARE(result.hints.a4Pages, 1);
    }
};

TAMBERLODE_TEST(ParserFinishTest)
#include "ParserFinishTest.moc"
