/*
 * Checks which menu commands are on offer for a given state of the model. table_data lists the
 * cases, each with the statements to open, the selection, the cells in editing and the MenuState
 * expected, and table puts a fresh model into that state and compares what MenuState::of reads
 * from it. The expected values are mostly copies of one base value with a few fields switched, so
 * a case shows what it changes.
 */
#include "TamberlodeApp/shell/MenuState.h"
#include "tests/TestRegistry.h"
#include "tests/window/MainWindowFixture.h"

#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::fixtures;

// These stand outside the namespaces because the macro specialises a Qt template; they let a test
// column carry the types.
Q_DECLARE_METATYPE(tamberlode::MenuState)
Q_DECLARE_METATYPE(tamberlode::ReviewStatement)

namespace {

// An account whose closing is off by the first row's amount, so leaving that
// row out would balance it.
ReviewStatement withGap() {
    ReviewStatement statement = readyStatement("gap");
    // The closing is optional and read unchecked, so the fixture must set it, and 500 must stay
    // equal to its first row's amount.
    statement.accounts[0].closing = *statement.accounts[0].closing + 500;
    return statement;
}

// Balances, but a row carries a reading flag: a row to check without a gap.
ReviewStatement withFlag() {
    ReviewStatement statement = readyStatement("flag");
    // Needs at least two rows in the fixture. No amount changes, so the totals still agree.
    statement.accounts[0].rows[1].readFlags = QStringList{"amount unclear"};
    return statement;
}

ReviewStatement dayFirst() {
    ReviewStatement statement = readyStatement("dayFirst");
    statement.dateOrder = DateOrder::dayFirst;
    return statement;
}

} // namespace

class MenuStateTest : public QObject {
    Q_OBJECT

private slots:
    void table_data() {
        QTest::addColumn<QList<ReviewStatement>>("statements");
        QTest::addColumn<bool>("select");      // the first statement stays selected
        QTest::addColumn<int>("selectedRows"); // of its first account
        QTest::addColumn<int>("editingCells");
        QTest::addColumn<MenuState>("expected");
        // The base value for one selected statement. Fields not named keep their defaults,
        // readMonthFirst among them.
        const MenuState one{.closeStatement = true,
                            .exportStatement = true,
                            .addRowBelow = true,
                            .readDayFirst = true};
        QTest::newRow("nothing open") << QList<ReviewStatement>{} << true << 0 << 0 << MenuState{};
        QTest::newRow("one that balances") << QList{readyStatement("a")} << true << 0 << 0 << one;
        QTest::newRow("open but none selected") << QList{readyStatement("a"), readyStatement("b")}
                                                << false << 0 << 0 << MenuState{.exportAll = true};
        // A statement without rows can be closed and given a row, but has nothing to export.
        QTest::newRow("one without rows")
            << QList{readyStatement("a", {})} << true << 0 << 0
            << MenuState{.closeStatement = true, .addRowBelow = true, .readDayFirst = true};
        // The second statement has no rows, yet exportAll is expected.
        MenuState two = one;
        two.exportAll = true;
        QTest::newRow("two") << QList{readyStatement("a"), readyStatement("b", {})} << true << 0
                             << 0 << two;
        MenuState gap = one;
        gap.nextRowToCheck = gap.selectLikelyRows = true;
        QTest::newRow("a gap") << QList{withGap()} << true << 0 << 0 << gap;
        MenuState flag = one;
        flag.nextRowToCheck = true;
        QTest::newRow("a flagged row, no gap") << QList{withFlag()} << true << 0 << 0 << flag;
        MenuState rows = one;
        rows.markAsChecked = rows.reverseSign = rows.deleteRows = true;
        QTest::newRow("rows selected") << QList{readyStatement("a")} << true << 2 << 0 << rows;
        // An open cell editor takes away deleting only; marking and reversing stay.
        rows.deleteRows = false;
        QTest::newRow("rows selected, a cell in editing")
            << QList{readyStatement("a")} << true << 2 << 1 << rows;
        MenuState dayFirstRead = one;
        dayFirstRead.readDayFirst = false;
        dayFirstRead.readMonthFirst = true;
        QTest::newRow("read day first") << QList{dayFirst()} << true << 0 << 0 << dayFirstRead;
    }
    void table() {
        QFETCH(QList<ReviewStatement>, statements);
        QFETCH(bool, select);
        QFETCH(int, selectedRows);
        QFETCH(int, editingCells);
        QFETCH(MenuState, expected);
        // Declared before the model, so it is destroyed after it.
        TemporarySettings settings;
        AppModel model(false);
        model.setStatements(statements);
        // Comes after setStatements, which is relied on to select the first statement by itself;
        // the null id clears that.
        if (!select)
            model.setSelectedID(QUuid());
        QSet<QUuid> rows;
        for (int i = 0; i < selectedRows; ++i)
            rows.insert(statements[0].accounts[0].rows[i].id);
        model.setRowSelection(rows);
        model.setEditingCells(editingCells);
        const MenuState state = MenuState::of(model);
        // Compared field by field so that a failure names the command. A new field of MenuState
        // needs its own line here.
        QCOMPARE(state.closeStatement, expected.closeStatement);
        QCOMPARE(state.exportStatement, expected.exportStatement);
        QCOMPARE(state.exportAll, expected.exportAll);
        QCOMPARE(state.nextRowToCheck, expected.nextRowToCheck);
        QCOMPARE(state.selectLikelyRows, expected.selectLikelyRows);
        QCOMPARE(state.markAsChecked, expected.markAsChecked);
        QCOMPARE(state.reverseSign, expected.reverseSign);
        QCOMPARE(state.addRowBelow, expected.addRowBelow);
        QCOMPARE(state.deleteRows, expected.deleteRows);
        QCOMPARE(state.readMonthFirst, expected.readMonthFirst);
        QCOMPARE(state.readDayFirst, expected.readDayFirst);
    }
};

TAMBERLODE_TEST(MenuStateTest)
#include "MenuStateTest.moc"
