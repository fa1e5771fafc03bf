/*
 * Checks the plain data a bank statement is read into: how amounts are written out, which notes a
 * statement gives its user, when it counts as reconciled or needing attention, and how rows and
 * account kinds compare. Small helpers build accounts, rows and whole statements, so each case
 * sets just the fields it is about. The table-driven checks come in pairs, with one slot filling
 * rows and the slot it is named after fetching them by column name, so a renamed column must
 * change in both.
 */
#include "TamberlodeKit/reading/StatementResult.h"
#include "TamberlodeKit/text/CentsFormat.h"
#include "tests/TestRegistry.h"

#include <QtTest>

#include <limits>

using namespace tamberlode;

// Lets the addColumn and QFETCH calls below carry a StatementResult inside a QVariant. The macro
// must stand outside any namespace, hence the full name.
Q_DECLARE_METATYPE(tamberlode::StatementResult)

namespace {

// Reconciled has three states: true when the balances add up, false when they don't, and nullopt
// when they were not checked. Everything else keeps its default.
AccountResult account(const QString &number, std::optional<bool> reconciled) {
    AccountResult result;
    result.number = number;
    result.reconciled = reconciled;
    return result;
}

// The date is fixed, so two rows made with the same description compare equal; the comparisons
// further down rely on that.
Transaction row(const QString &description) {
    Transaction transaction;
    transaction.date = Day{2024, 3, 5};
    transaction.description = description;
    return transaction;
}

StatementResult statementOf(const QList<AccountResult> &accounts, const QStringList &flags = {}) {
    StatementResult statement;
    statement.accounts = accounts;
    statement.flags = flags;
    return statement;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs a slot ending in _data before
// the one it feeds. As the class is defined in a .cpp file, its .moc has to be included at the
// end.
class StatementResultTest : public QObject {
    Q_OBJECT

private slots:
    void centsText_data() {
        QTest::addColumn<bool>("present");
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("text");

        // The 0 is only a filler: with present false the test passes nullopt, which must give "?"
        // and not "0.00".
        QTest::newRow("absent") << false << qint64(0) << "?";
        QTest::newRow("zero") << true << qint64(0) << "0.00";
        QTest::newRow("cents only") << true << qint64(7) << "0.07";
        // In whole numbers -5 / 100 is 0, which drops the sign, so the minus has to be worked out
        // apart from the units.
        QTest::newRow("negative cents only") << true << qint64(-5) << "-0.05";
        QTest::newRow("one unit") << true << qint64(100) << "1.00";
        QTest::newRow("negative unit") << true << qint64(-100) << "-1.00";
        QTest::newRow("no grouping") << true << qint64(-123456) << "-1234.56";
        QTest::newRow("million") << true << qint64(100000000) << "1000000.00";
        QTest::newRow("largest") << true << std::numeric_limits<qint64>::max()
                                 << "92233720368547758.07";
        // The smallest value has no positive counterpart in qint64, so negating it before
        // formatting would overflow.
        QTest::newRow("smallest") << true << std::numeric_limits<qint64>::min()
                                  << "-92233720368547758.08";
    }

    void centsText() {
        QFETCH(bool, present);
        QFETCH(qint64, cents);
        QFETCH(QString, text);
        // The qualifier is needed because the bare name would find this slot, which takes no
        // arguments.
        QCOMPARE(tamberlode::centsText(present ? std::optional(cents) : std::nullopt), text);
    }

    void notes_data() {
        QTest::addColumn<StatementResult>("statement");
        QTest::addColumn<QStringList>("notes");

        AccountResult off = account("1234", false);
        off.opening = 100000;
        off.closing = 90000;
        QTest::newRow("balances off")
            << statementOf({off})
            << QStringList{QStringLiteral("Account …1234: balances don't add up (opening "
                                          "1000.00 + rows ≠ closing 900.00)")};

        // With no number the label is just "Account", without the ellipsis. An opening balance
        // alone is not enough for a check.
        AccountResult unnumbered = account("", std::nullopt);
        unnumbered.opening = 100;
        QTest::newRow("no closing balance")
            << statementOf({unnumbered})
            << QStringList{"Account: opening/closing balance not found, totals not checked"};

        // Statement flags come first and unprefixed, then each account's flags under its label.
        // Account 9 is reconciled and unflagged, so it adds no note.
        AccountResult flagged = account("5678", true);
        flagged.flags = {"first note", "second note"};
        QTest::newRow("statement and account flags")
            << statementOf({account("9", true), flagged}, {"scanned page 2"})
            << QStringList{"scanned page 2", QStringLiteral("Account …5678: first note"),
                           QStringLiteral("Account …5678: second note")};

        // The note on the missing balances comes before the account's own flags.
        AccountResult both = account("", std::nullopt);
        both.flags = {"date 13/05 can't be read"};
        QTest::newRow("unchecked account with a flag")
            << statementOf({both})
            << QStringList{"Account: opening/closing balance not found, totals not checked",
                           "Account: date 13/05 can't be read"};
    }

    void notes() {
        QFETCH(StatementResult, statement);
        QFETCH(QStringList, notes);
        QCOMPARE(statement.notes(), notes);
    }

    void summaries_data() {
        QTest::addColumn<StatementResult>("statement");
        QTest::addColumn<bool>("allReconciled");
        QTest::addColumn<bool>("needsAttention");

        // With no accounts, a bare "all of them are reconciled" test would be true; the expected
        // answer is false, so an empty statement asks for attention.
        QTest::newRow("no accounts") << statementOf({}) << false << true;
        QTest::newRow("all reconciled")
            << statementOf({account("1", true), account("2", true)}) << true << false;
        QTest::newRow("one not checked")
            << statementOf({account("1", true), account("2", std::nullopt)}) << false << true;
        QTest::newRow("one off") << statementOf({account("1", false), account("2", true)}) << false
                                 << true;
        // Flags ask for attention without changing allReconciled, so the two answers can both be
        // true.
        QTest::newRow("statement flag")
            << statementOf({account("1", true)}, {"note"}) << true << true;

        AccountResult flagged = account("1", true);
        flagged.flags = {"note"};
        QTest::newRow("account flag") << statementOf({flagged}) << true << true;

        AccountResult derived = account("1", true);
        derived.endsFromRunningBalance = true;
        QTest::newRow("ends from running balance") << statementOf({derived}) << true << true;

        AccountResult withRows = account("1", true);
        withRows.transactions = {row("Coffee"), row("Rent")};
        QTest::newRow("clean rows") << statementOf({withRows}) << true << false;
        // The earlier table row holds its own copy, so flagging the second transaction here leaves
        // "clean rows" unflagged.
        withRows.transactions[1].flags = {"note"};
        QTest::newRow("row flag") << statementOf({withRows}) << true << true;
    }

    void summaries() {
        QFETCH(StatementResult, statement);
        QFETCH(bool, allReconciled);
        QFETCH(bool, needsAttention);
        QCOMPARE(statement.allReconciled(), allReconciled);
        QCOMPARE(statement.needsAttention(), needsAttention);
    }

    void allTransactionsGoAccountByAccount() {
        AccountResult first = account("1", true);
        first.transactions = {row("a"), row("b")};
        AccountResult second = account("2", true);
        second.transactions = {row("c")};
        // Account 3 has no rows and adds nothing between its neighbours. The parentheses keep the
        // macro from splitting its argument at the commas inside the braces.
        QCOMPARE(statementOf({first, account("3", true), second}).allTransactions(),
                 (QList<Transaction>{row("a"), row("b"), row("c")}));
    }

    void transactionsDifferingOnlyInBoxAreNotEqual() {
        Transaction boxed = row("Coffee");
        boxed.box = QRectF(10, 20, 30, 40);
        QVERIFY(boxed != row("Coffee"));
        QVERIFY(boxed == boxed);
    }

    void accountKindRawValues() {
        // The first entry names std::pair and so fixes the element type for the bare braces after
        // it.
        for (const auto &[kind, raw] : {std::pair{AccountKind::checking, "checking"},
                                        {AccountKind::savings, "savings"},
                                        {AccountKind::moneyMarket, "moneyMarket"},
                                        {AccountKind::card, "card"}}) {
            QCOMPARE(rawValue(kind), QString::fromLatin1(raw));
            QCOMPARE(accountKindFromRaw(QString::fromLatin1(raw)), kind);
        }
        // Matching is case-sensitive, and an unknown name gives nullopt instead of some default
        // kind.
        QCOMPARE(accountKindFromRaw("Card"), std::nullopt);
    }
};

TAMBERLODE_TEST(StatementResultTest)
#include "StatementResultTest.moc"
