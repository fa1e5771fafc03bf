/*
 * Checks how single lines of statement text become balances, account numbers, account kinds,
 * section signs, periods and statement dates. For the table-driven tests, QtTest takes the rows
 * from the slot with the _data suffix and runs the slot of the same name once per row, so the two
 * names must stay paired. Balance lines and statement dates are read from positioned words built
 * by the fixtures, the rest from plain strings. Results that may be absent are mapped to a marker
 * such as "?", "none", an empty string or 0, so that a rejected line can share a table with
 * accepted ones.
 */
#include "ParserFixtures.h"
#include "TamberlodeKit/reading/ParserRun.h"
#include "TamberlodeKit/reading/TextPatterns.h"
#include "TamberlodeKit/text/CentsFormat.h"
#include "tests/TestRegistry.h"

#include <QTest>

using namespace tamberlode;
using namespace tamberlode::StatementParser;

namespace {

// The words of a line whose words stand 3 pt apart.
QList<Word> wordsOf(const QString &text) {
    return fixtures::words({text, 50}, 100);
}

// Turns an absent period into "none", so rejected and accepted ranges are compared in one text
// column.
QString periodText(const std::optional<Period> &p) {
    return p ? p->start.isoText() + ".." + p->end.isoText() : QStringLiteral("none");
}

} // namespace

// Q_OBJECT in a .cpp file needs the matching .moc include at the end of the file; renaming the
// class or the file means changing that include too.
class ParserBalanceTest : public QObject {
    Q_OBJECT

private slots:
    // Balances are compared as formatted cents, where "?" stands for a side the line did not set.
    void balanceLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("closing");

        QTest::newRow("currency sign") << "Opening balance $1,234.56"
                                       << "1234.56"
                                       << "?";
        QTest::newRow("parentheses") << "Beginning balance (45.00)"
                                     << "-45.00"
                                     << "?";
        // The marker directly after the amount decides the sign: 100.00DR is held as -100.00,
        // while 100.00CR in the next row stays positive.
        QTest::newRow("DR marker") << "Previous balance 100.00DR"
                                   << "-100.00"
                                   << "?";
        QTest::newRow("CR marker") << "Starting balance 100.00CR"
                                   << "100.00"
                                   << "?";
        QTest::newRow("no amounts") << "Previous balance New balance"
                                    << "?"
                                    << "?";
        // One line can set both sides, each phrase taking the amount that follows it.
        QTest::newRow("both on one line") << "Previous balance 1,000.00 New balance 1,250.00"
                                          << "1000.00"
                                          << "1250.00";
        // The search for the opening amount ends where "Ending balance" begins. Without that stop,
        // 500.00 would also be taken as the opening balance. The dates after "on" are not read as
        // amounts.
        QTest::newRow("stops at the next phrase")
            << "Beginning balance on 03/01 Ending balance on 03/31 $500.00"
            << "?"
            << "500.00";
        // This wording sets neither side, unlike "Balance forward" in the next row, which gives an
        // opening balance.
        QTest::newRow("carried forward is no closing") << "Balance carried forward 500.00"
                                                       << "?"
                                                       << "?";
        QTest::newRow("balance forward") << "Balance forward 500.00"
                                         << "500.00"
                                         << "?";
        // The hyphen keeps "Brought-forward:" a single word of the line, so a phrase of two
        // separate words does not match it.
        QTest::newRow("one word is not two") << "Brought-forward: 12.00"
                                             << "?"
                                             << "?";
        QTest::newRow("leftmost phrase") << "Balance brought forward 10.00"
                                         << "10.00"
                                         << "?";
    }
    void balanceLine() {
        QFETCH(QString, text);
        QFETCH(QString, opening);
        QFETCH(QString, closing);
        // A new Run for each row matters because a balance already stored is not replaced by a
        // later line.
        Run run;
        readBalanceLine(wordsOf(text), run);
        QCOMPARE(centsText(run.account().summaryOpening), opening);
        QCOMPARE(centsText(run.account().summaryClosing), closing);
    }

    // The first value wins for each side separately: the second line's 20.00 is ignored since the
    // opening is already 1000 cents, yet its 30.00 still fills the empty closing side.
    void firstBalanceLineWins() {
        Run run;
        readBalanceLine(wordsOf("Opening balance 10.00"), run);
        readBalanceLine(wordsOf("Opening balance 20.00 Closing balance 30.00"), run);
        QCOMPARE(run.account().summaryOpening, 1000);
        QCOMPARE(run.account().summaryClosing, 3000);
    }

    // The result is at most the last four digits of the number, without mask characters or spaces.
    void accountNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("number"); // empty: none
        QTest::newRow("masked") << "Account Number: XXXX-XXXX-1234"
                                << "1234";
        QTest::newRow("no.") << "account no. 98765"
                             << "8765";
        QTest::newRow("three digits") << "Account #: 123"
                                      << "123";
        // Two digits are too few to count as an account number; the row above shows that three are
        // enough.
        QTest::newRow("two digits") << "Account # 12"
                                    << "";
        QTest::newRow("asterisks") << "Account Number ****1234"
                                   << "1234";
        QTest::newRow("inside a line") << "Primary Account Num 0012 3456 7890 Page"
                                       << "7890";
        // Digits outside ASCII are not accepted, even though Unicode classes them as digits.
        QTest::newRow("other digits") << QString::fromUtf8("Account Number: ١٢٣٤٥") << "";
        QTest::newRow("no number") << "Account Summary 1234"
                                   << "";
        // The date must not be joined to the number before it, or the last four digits would come
        // out as 2026.
        QTest::newRow("date after a space") << "Account number 55501234 01/02/2026"
                                            << "1234";
        // Here the space does join two groups: stopping at the first would give 5550 instead of
        // 1234.
        QTest::newRow("grouped digits") << "Account Number 5550 1234"
                                        << "1234";
    }
    void accountNumber() {
        QFETCH(QString, text);
        QFETCH(QString, number);
        QCOMPARE(StatementParser::accountNumber(text).value_or(QString()), number);
    }

    // Headings lack an "Account Number" label, so these rows require an account kind and a number
    // at the end of the line that is set off by a mask, a dash or "ending in".
    void headingAccountNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("number"); // empty: none
        QTest::newRow("masked with X") << "Savings Account XXXXXX8559"
                                       << "8559";
        QTest::newRow("bullets") << QStringLiteral("Savings \u2022\u2022\u2022\u20224425")
                                 << "4425";
        QTest::newRow("asterisks, grouped") << "Visa Card **** **** **** 4321"
                                            << "4321";
        QTest::newRow("hashes, hyphen") << "Checking ###-4410"
                                        << "4410";
        QTest::newRow("ending in") << "Savings Account ending in 8559"
                                   << "8559";
        QTest::newRow("kind, dash, number") << "Savings - 8559"
                                            << "8559";
        QTest::newRow("en dash") << QStringLiteral("Money Market \u2013 0210") << "0210";
        // With nothing to set it off, 4410 is taken as part of the account's name rather than its
        // number.
        QTest::newRow("plain number is a name") << "Share Draft Checking 4410"
                                                << "";
        QTest::newRow("no account kind") << "Reference XXXXXX8559"
                                         << "";
        QTest::newRow("number not last") << "Savings Account XXXXXX8559 continued"
                                         << "";
        // A dash before the digits is not enough when they form an amount; otherwise a balance
        // beside the word "Savings" could pass for an account number.
        QTest::newRow("amount") << "Savings - 1234.56"
                                << "";
        QTest::newRow("one mask character") << "Savings X8559"
                                            << "";
    }
    void headingAccountNumber() {
        QFETCH(QString, text);
        QFETCH(QString, number);
        // The raw and the normalized text must come from the same heading, since the function
        // takes both.
        QCOMPARE(StatementParser::headingAccountNumber(text, normalized(text)).value_or(QString()),
                 number);
    }

    void accountKind_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kind");
        QTest::newRow("everyday checking") << "everyday checking"
                                           << "checking";
        QTest::newRow("current account") << "your current account"
                                         << "checking";
        // The text names two kinds, and money market takes precedence over savings.
        QTest::newRow("money market savings") << "money market savings"
                                              << "moneyMarket";
        QTest::newRow("statement savings") << "statement savings"
                                           << "savings";
        // Kinds match whole words only, so "checking" inside "checkings" does not count.
        QTest::newRow("whole words") << "checkings"
                                     << "";
    }
    void accountKind() {
        QFETCH(QString, text);
        QFETCH(QString, kind);
        const auto found = StatementParser::accountKind(text);
        QCOMPARE(found ? rawValue(*found) : QString(), kind);
    }

    // The sign is 1 for money in and -1 for money out.
    void sectionSign_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("sign"); // 0: none
        QTest::newRow("deposits") << "deposits and additions" << 1;
        QTest::newRow("withdrawals") << "withdrawals and fees" << -1;
        // Words pulling in opposite directions leave the section without a sign instead of letting
        // the first one decide.
        QTest::newRow("both") << "checks and deposits" << 0;
        QTest::newRow("atm") << "atm withdrawals" << -1;
        QTest::newRow("interest paid") << "interest paid" << 1;
        // A match on part of a word would wrongly give a checking account's heading the sign of a
        // checks section.
        QTest::newRow("checking is no check") << "checking" << 0;
        QTest::newRow("payment is no payments") << "payment" << 0;
        QTest::newRow("card payments") << "payments and other credits" << 1;
    }
    void sectionSign() {
        QFETCH(QString, text);
        QFETCH(int, sign);
        QCOMPARE(StatementParser::sectionSign(text).value_or(0), sign);
    }

    // Accepted ranges are written as ISO start and end dates, so different printed forms of March
    // 2026 share one expected value.
    void period_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("dayFirst");
        QTest::addColumn<QString>("period");
        const QString march = "2026-03-01..2026-03-31";
        QTest::newRow("numeric") << "Statement Period: 03/01/2026 - 03/31/2026" << false << march;
        // The flag makes 01/03 mean 1 March; read month first, 31/03 would have no valid month.
        QTest::newRow("day first") << "01/03/2026 to 31/03/2026" << true << march;
        QTest::newRow("two-digit years") << "03/01/26 thru 03/31/26" << false << march;
        QTest::newRow("iso en dash")
            << QString::fromUtf8("2026-03-01 – 2026-03-31") << false << march;
        // The em dash is not accepted between dates, although the en dash, minus sign, figure dash
        // and small hyphen-minus in the neighbouring rows are.
        QTest::newRow("iso em dash")
            << QString::fromUtf8("2026-03-01 — 2026-03-31") << false << "none";
        QTest::newRow("minus sign")
            << QStringLiteral("03/01/2026 \u2212 03/31/2026") << false << march;
        QTest::newRow("figure dash")
            << QStringLiteral("03/01/2026\u201203/31/2026") << false << march;
        QTest::newRow("small hyphen-minus")
            << QStringLiteral("2026-03-01 \uFE63 2026-03-31") << false << march;
        QTest::newRow("month names, minus sign")
            << QStringLiteral("March 1, 2026 \u2212 March 31, 2026") << false << march;
        QTest::newRow("month names") << "March 1, 2026 through March 31, 2026" << false << march;
        QTest::newRow("start without year") << "Mar 1 - Mar 31, 2026" << false << march;
        QTest::newRow("day month names")
            << QString::fromUtf8("1 March 2026 – 31 March 2026") << false << march;
        // The start takes its year from the end, but 15 December 2026 would fall after 14 January
        // 2026, so it moves back to 2025.
        QTest::newRow("across the new year")
            << "Dec 15 - Jan 14, 2026" << false << "2025-12-15..2026-01-14";
        QTest::newRow("180 days") << "01/01/2026 - 06/30/2026" << false << "none";
        // The longest accepted span is 120 days from start to end: 1 January to 1 May is 31 + 28 +
        // 31 + 30 = 120, and one day more is refused in the next row.
        QTest::newRow("120 days") << "01/01/2026 - 05/01/2026" << false << "2026-01-01..2026-05-01";
        QTest::newRow("121 days") << "01/01/2026 - 05/02/2026" << false << "none";
        QTest::newRow("reversed") << "03/31/2026 - 03/01/2026" << false << "none";
        // An impossible day rejects the whole range; it is not rolled over into March.
        QTest::newRow("no such day") << "02/30/2026 - 03/31/2026" << false << "none";
        QTest::newRow("unknown month name") << "Marzo 1 - Marzo 31, 2026" << false << "none";
        QTest::newRow("upper-case month names")
            << "MARCH 1, 2026 THROUGH MARCH 31, 2026" << false << march;
        QTest::newRow("digits of another script")
            << QString::fromUtf8("٠٣/٠١/٢٠٢٦ - ٠٣/٣١/٢٠٢٦") << false << "none";
    }
    void statementDate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("date"); // empty: none
        QTest::newRow("month name") << "STATEMENT DATE: August 15, 2014"
                                    << "2014-08-15";
        QTest::newRow("closing date, numeric") << "Closing Date 01/15/26"
                                               << "2026-01-15";
        QTest::newRow("after other words") << "Page 1 Statement Date 03/31/2026"
                                           << "2026-03-31";
        // A lone date has no second date to borrow a year from, so without its own year it is
        // refused.
        QTest::newRow("no year") << "Statement Date: Aug 15"
                                 << "";
        QTest::newRow("no such day") << "Statement Date 02/30/2026"
                                     << "";
        // The label decides: a valid date after "Payment Due Date" is not the statement's date.
        QTest::newRow("other date") << "Payment Due Date 05/25/2026"
                                    << "";
    }
    void statementDate() {
        QFETCH(QString, text);
        QFETCH(QString, date);
        const QList<Word> ws = fixtures::words({text, 50}, 100);
        const auto found = findStatementDate(ws, normalizedWords(ws), false);
        QCOMPARE(found ? found->isoText() : QString(), date);
    }

    void period() {
        QFETCH(QString, text);
        QFETCH(bool, dayFirst);
        QFETCH(QString, period);
        QCOMPARE(periodText(findPeriod(text, dayFirst)), period);
    }
};

TAMBERLODE_TEST(ParserBalanceTest)
#include "ParserBalanceTest.moc"
