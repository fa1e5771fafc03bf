/*
 * Checks how a whole statement is summed up as one symbol, one colour and one short text. The
 * table feeds hand-made statements to StatementStatus::of(), and the number opening a row's name
 * gives the step that should decide it. An earlier step wins over a later one, so several rows
 * carry the signs of two steps at once to pin down the order.
 */
#include "TamberlodeApp/window/StatementStatus.h"
#include "tests/TestRegistry.h"
#include "tests/window/WindowFixtures.h"

#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::fixtures;

// Lets these types travel through the test table's columns. The macro specialises a Qt template,
// so it stands outside any namespace.
Q_DECLARE_METATYPE(tamberlode::ReviewStatement)
Q_DECLARE_METATYPE(tamberlode::StatusColor)

class StatementStatusTest : public QObject {
    Q_OBJECT

private slots:
    void steps_data() {
        QTest::addColumn<ReviewStatement>("statement");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<StatusColor>("color");
        QTest::addColumn<QString>("text");

        // Both of the two pages are scanned, so this is told apart from a statement that merely
        // has no rows.
        ReviewStatement scanned = statement({}, 2);
        scanned.scannedPages = {1, 2};
        QTest::newRow("1 every page scanned")
            << scanned << "doc.viewfinder" << StatusColor::secondary << "Scanned: not supported";

        // One of two pages is scanned, which is not enough for step 1, so the missing rows decide.
        ReviewStatement empty = statement({account(false, 0, 0)}, 2);
        empty.scannedPages = {2};
        QTest::newRow("2 no rows")
            << empty << "questionmark.circle" << StatusColor::secondary << "No rows found";

        // 0 + 50 misses the closing 100 by 50. Accepting the gap with confirm() doesn't stop the
        // statement from being shown as not balancing.
        ReviewAccount accepted = account(false, 0, 100, {{50, {}}});
        accepted.confirm();
        // 0 + 50 meets the closing 50, so the date note is the one thing left to settle in this
        // account.
        ReviewAccount dated = account(false, 0, 50, {{50, {}}});
        dated.rows[0].dateNote = QStringLiteral("year unknown (no statement period found)");
        QTest::newRow("3a an accepted gap beside an unchecked account, before dates")
            << statement({accepted, account(false, {}, 0, {{1, {}}}), dated})
            << "exclamationmark.triangle.fill" << StatusColor::red << "3 rows · doesn’t balance";

        // The first account has neither opening nor closing balance to check against. One such
        // account is enough, although the other balances, and the rows of both are counted: 2 + 2.
        QTest::newRow("3b unchecked, no gap")
            << statement({account(false, {}, {}, {{1, {}}, {2, {}}}), balanced()})
            << "questionmark.diamond.fill" << StatusColor::orange << "4 rows · balance not checked";

        QTest::newRow("4 dates to set") << statement({dated}) << "calendar.badge.exclamationmark"
                                        << StatusColor::orange << "1 row · dates to set";

        QTest::newRow("5 proven") << statement({balanced()}) << "checkmark.seal.fill"
                                  << StatusColor::green << "2 rows · balances";

        // The sums work out, but with ends taken from the running balance, so the result is the
        // weaker orange mark and not the green seal.
        ReviewAccount running = balanced();
        running.endsFromRunningBalance = true;
        QTest::newRow("6 adds up from the running balance")
            << statement({running}) << "checkmark.circle" << StatusColor::orange
            << "2 rows · adds up (from the running balance)";

        // Here the same account also has a note that was confirmed, and the text about the user's
        // check replaces the one about the running balance.
        ReviewStatement confirmedRunning = statement({running});
        confirmedRunning.warnings = {QStringLiteral("a note")};
        confirmedRunning.confirmIssues();
        QTest::newRow("6 checked by you, balancing with confirmed issues")
            << confirmedRunning << "checkmark.circle" << StatusColor::orange
            << "2 rows · checked by you";

        // Without confirm() this would be step 3b; accepting an account that can't be checked
        // moves it on to step 6.
        ReviewAccount unchecked = account(false, {}, {}, {{1, {}}});
        unchecked.confirm();
        QTest::newRow("6 checked by you, accepted unchecked")
            << statement({unchecked}) << "checkmark.circle" << StatusColor::orange
            << "1 row · checked by you";

        // The closing -200 fits the two flagged rows together. With a gap, step 3 would answer
        // first and the flags would never be reached.
        ReviewAccount twoFlags = account(false, 0, -200);
        twoFlags.rows = {flagged(QStringLiteral("a")), flagged(QStringLiteral("b"))};
        QTest::newRow("7 two flagged rows")
            << statement({twoFlags}) << "flag.fill" << StatusColor::orange << "2 rows · 2 to check";

        // The number to check counts rows and not notes, so a lone note raises the flag with 0 to
        // check.
        ReviewStatement noted = statement({balanced()});
        noted.warnings = {QStringLiteral("a note")};
        QTest::newRow("7 only a reading note")
            << noted << "flag.fill" << StatusColor::orange << "2 rows · 0 to check";
    }
    void steps() {
        QFETCH(ReviewStatement, statement);
        QFETCH(QString, symbol);
        QFETCH(StatusColor, color);
        QFETCH(QString, text);
        QCOMPARE(StatementStatus::of(statement), (StatementStatus{symbol, color, text}));
    }
};

TAMBERLODE_TEST(StatementStatusTest)
#include "StatementStatusTest.moc"
