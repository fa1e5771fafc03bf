/*
 * Checks the rules that turn a ReviewRow into what the grid shows: the flag cell's symbol, colour
 * and spoken text, the texts, labels and colours of the other cells, whether typed text counts as
 * an edit, and the state of the row bar. The functions are called directly on values built in the
 * test, so neither window nor model is needed. Several slots change one row a field at a time, so
 * a later check there depends on the fields set before it.
 */
#include "TamberlodeApp/window/FlagCell.h"
#include "TamberlodeApp/window/GridCells.h"
#include "TamberlodeApp/window/RowBarState.h"
#include "tests/TestRegistry.h"
#include "tests/window/WindowFixtures.h"

#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::fixtures;

class CellRulesTest : public QObject {
    Q_OBJECT

private slots:
    void flagPrecedence() {
        // A balance break outranks the row's notes and is listed first.
        ReviewRow noted = flagged(QStringLiteral("check number not found"));
        // The first suspect carries 1000 cents, which the tooltip prints as 10.00. The second
        // stands for the row's own note, which ends up as the second line.
        FlagCell cell = FlagCell::of(noted, {Suspect::balanceBreak(1000), Suspect::flagged()});
        QCOMPARE(cell.symbol, QStringLiteral("exclamationmark.triangle.fill"));
        QCOMPARE(cell.color, StatusColor::red);
        QCOMPARE(cell.toolTip(),
                 QStringLiteral("The printed balance doesn’t follow from the row above (expected "
                                "10.00).\nThe check number wasn’t found."));
        // The same lines are joined with spaces for a screen reader, where the tooltip puts line
        // breaks.
        QCOMPARE(cell.accessibleLabel, cell.lines.join(u' '));

        // Flagged alone: the orange flag, with the notes as its only lines.
        cell = FlagCell::of(noted, {Suspect::flagged()});
        QCOMPARE(cell.symbol, QStringLiteral("flag.fill"));
        QCOMPARE(cell.color, StatusColor::orange);
        QCOMPARE(cell.lines, QStringList{QStringLiteral("The check number wasn’t found.")});

        // Checked and edited: the flags no longer count.
        noted.checked = true;
        // With both marks set the label names the edit; once edited is cleared below, it falls
        // back to "Checked".
        noted.edited = true;
        cell = FlagCell::of(noted, {});
        QCOMPARE(cell.symbol, QStringLiteral("checkmark"));
        QCOMPARE(cell.accessibleLabel, QStringLiteral("Edited"));
        QVERIFY(!cell.hiddenFromAccessibility);

        noted.edited = false;
        QCOMPARE(FlagCell::of(noted, {}).accessibleLabel, QStringLiteral("Checked"));

        // A row with nothing to report has no symbol and is hidden, so a screen reader does not
        // stop at a blank cell.
        cell = FlagCell::of(row(5), {});
        QVERIFY(cell.symbol.isEmpty());
        QVERIFY(cell.hiddenFromAccessibility);

        // A date note counts even on a checked row.
        ReviewRow dated = row(5);
        dated.checked = true;
        dated.dateNote = QStringLiteral("year unknown (no statement period found)");
        // The list of suspects is empty and the row is checked, so the flag can come only from the
        // date note.
        QCOMPARE(FlagCell::of(dated, {}).symbol, QStringLiteral("flag.fill"));
    }

    void cellTexts() {
        ReviewRow r = row(-123456, 100);
        r.date = Day{2024, 3, 5};
        GridCell amount = gridCell(r, GridColumn::amount, DateOrder::monthFirst, false);
        // Amounts are cents: -123456 gives the plain value -1234.56, and only the shown text
        // groups the thousands.
        QCOMPARE(amount.texts.value, QStringLiteral("-1234.56"));
        QCOMPARE(amount.texts.shown(), QStringLiteral("-1,234.56"));
        QCOMPARE(amount.color, StatusColor::primary);
        QCOMPARE(gridCell(r, GridColumn::amount, DateOrder::monthFirst, true).label,
                 QStringLiteral("Amount (charges −)"));
        // Zero falls on the green side; the negative amount above kept the primary colour.
        r.cents = 0;
        QCOMPARE(gridCell(r, GridColumn::amount, DateOrder::monthFirst, false).color,
                 StatusColor::green);
        QCOMPARE(gridCell(r, GridColumn::balance, DateOrder::monthFirst, false).texts.value,
                 QStringLiteral("1.00"));
        // The balance is optional, and a missing one shows as blank instead of 0.00.
        r.balance.reset();
        QCOMPARE(gridCell(r, GridColumn::balance, DateOrder::monthFirst, false).texts.shown(),
                 QString());

        GridCell date = gridCell(r, GridColumn::date, DateOrder::dayFirst, false);
        QCOMPARE(date.texts.shown(), QStringLiteral("05/03/2024"));
        QCOMPARE(date.color, StatusColor::primary);
        r.dateNote = QStringLiteral("year unknown (no statement period found)");
        date = gridCell(r, GridColumn::date, DateOrder::monthFirst, false);
        // With a date note the year is not to be relied on: the value drops it, and the shown text
        // puts question marks where 2024 stood.
        QCOMPARE(date.texts.value, QStringLiteral("03/05"));
        QCOMPARE(date.texts.shown(), QStringLiteral("03/05/????"));
        QCOMPARE(date.color, StatusColor::orange);
    }

    void accessibilityLabels() {
        ReviewRow r = row(5);
        r.page = 3;
        QCOMPARE(gridCell(r, GridColumn::page, DateOrder::monthFirst, false).label,
                 QStringLiteral("Page 3"));
        // Page 0 marks a row that came from no page, so it gets a dash and a label of its own.
        r.page = 0;
        GridCell page = gridCell(r, GridColumn::page, DateOrder::monthFirst, false);
        QCOMPARE(page.texts.shown(), QStringLiteral("–"));
        QCOMPARE(page.label, QStringLiteral("Added by hand"));

        r.suggestedCategory = QStringLiteral("Groceries");
        GridCell category = gridCell(r, GridColumn::category, DateOrder::monthFirst, false);
        QCOMPARE(category.placeholder, QStringLiteral("Groceries"));
        QCOMPARE(category.label, QStringLiteral("Category"));
        // The prefix tells a listener that the category is only a proposal; on screen the
        // placeholder does that.
        QCOMPARE(category.accessibleValue(), QStringLiteral("Suggested: Groceries"));
        // A chosen category wins although the suggestion is still set on the row.
        r.category = QStringLiteral("Fuel");
        category = gridCell(r, GridColumn::category, DateOrder::monthFirst, false);
        QVERIFY(category.placeholder.isEmpty());
        QCOMPARE(category.accessibleValue(), QStringLiteral("Fuel"));
        QCOMPARE(gridCell(r, GridColumn::description, DateOrder::monthFirst, false).label,
                 QStringLiteral("Description"));
    }

    void commitDecision_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("commits");
        // Typing back either form of the old amount is no edit, so leaving a cell untouched
        // commits nothing. Empty text differs from both and does commit.
        QTest::newRow("unchanged value") << "-1234.56" << false;
        QTest::newRow("the shown text") << "-1,234.56" << false;
        QTest::newRow("a new amount") << "-1234.50" << true;
        QTest::newRow("emptied") << "" << true;
    }
    void commitDecision() {
        QFETCH(QString, typed);
        QFETCH(bool, commits);
        const EditTexts texts{QStringLiteral("-1234.56"), QStringLiteral("-1,234.56"), {}};
        QCOMPARE(texts.shouldCommit(typed), commits);
    }

    void barRules() {
        QCOMPARE(RowBarState::of(false, false, 3, std::nullopt),
                 (RowBarState{false, false, false, std::nullopt}));
        QCOMPARE(RowBarState::of(true, true, 0, 2), (RowBarState{true, true, false, 2}));
        // The count becomes a yes or no: 1 gives true here, 0 gave false above, and 3 gives false
        // with both switches off. The last value passes through, and its 0 stays distinct from
        // having none.
        QCOMPARE(RowBarState::of(true, true, 1, 0), (RowBarState{true, true, true, 0}));
    }
};

TAMBERLODE_TEST(CellRulesTest)
#include "CellRulesTest.moc"
