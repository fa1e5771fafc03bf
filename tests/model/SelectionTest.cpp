/*
 * Drives an AppModel through changes to its open statements and its selection, then checks the
 * resulting selection, the account and rows derived from it, the signals and a few texts. The
 * selection is nested: choosing another statement resets the account index and empties the rows,
 * and choosing another account empties the rows. A table pairs one step on a shared fixture with
 * the state expected after it. The other tests use the same fixture, build their own model or call
 * the text functions directly.
 */
#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/model/CategoryDisplayName.h"
#include "TamberlodeApp/model/Localized.h"
#include "tests/TestRegistry.h"
#include "tests/model/ModelFixtures.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::fixtures;

namespace {

// Three statements of two, one and two accounts; the third is selected,
// showing its second account with one row selected.
struct ThreeOpen {
    // Built with false, the model neither reads nor writes stored settings, so the outcome does
    // not depend on what another test saved.
    AppModel model{false};
    QList<ReviewStatement> statements;
    QUuid selectedRow;

    // The order of the setters matters: selecting a statement resets the account index, and
    // changing the account index empties the rows. Set earlier, the row selection would be lost
    // again.
    ThreeOpen() {
        for (int accounts : {2, 1, 2}) {
            ReviewStatement statement = readyStatement(QString::number(statements.size()));
            // The fixture statement already comes with one account, so a single append makes two.
            if (accounts == 2)
                statement.accounts.append(balancedAccount({100, 200}));
            statements.append(statement);
        }
        model.setStatements(statements);
        model.setSelectedID(statements[2].id);
        model.setAccountIndex(1);
        selectedRow = statements[2].accounts[1].rows[0].id;
        model.setRowSelection({selectedRow});
    }
    // Works on a copy, so the fixture's own list keeps all three and the expected indexes still
    // point at the same statements after a removal.
    QList<ReviewStatement> without(int index) const {
        QList<ReviewStatement> list = statements;
        list.removeAt(index);
        return list;
    }
};

using Step = std::function<void(ThreeOpen &)>;

} // namespace

// The macro specialises a Qt template, so it has to stand outside the unnamed namespace. It lets a
// step travel through a test data column.
Q_DECLARE_METATYPE(Step)

class SelectionTest : public QObject {
    Q_OBJECT

private slots:
    // Each row starts from a new fixture, with statement 2, account 1 and one row selected. The
    // columns give the state after the step.
    void selectionRules_data() {
        QTest::addColumn<Step>("step");
        QTest::addColumn<int>("selected"); // index among the three, -1 for none
        QTest::addColumn<int>("accountIndex");
        QTest::addColumn<bool>("rowKept");

        QTest::newRow("appending keeps the selection") << Step([](ThreeOpen &t) {
            t.model.setStatements(t.statements + QList{readyStatement("new")});
        }) << 2 << 1 << true;
        // Statements 0 and 1 are left. The selection falls back to statement 0, and the account
        // index goes from 1 to 0 with it.
        QTest::newRow("removing the selected selects the first")
            << Step([](ThreeOpen &t) { t.model.setStatements(t.without(2)); }) << 0 << 0 << false;
        // The selected statement moves from position 2 to 1 in the model, yet 2 is expected: the
        // column counts in the fixture's list, and the selection follows the id, not the position.
        QTest::newRow("removing another keeps the selection")
            << Step([](ThreeOpen &t) { t.model.setStatements(t.without(0)); }) << 2 << 1 << true;
        QTest::newRow("removing all selects nothing")
            << Step([](ThreeOpen &t) { t.model.setStatements({}); }) << -1 << 0 << false;
        // Expects 1 because the only open statement is the fixture's second one, although it is at
        // position 0 in the model. Emptying the list first leaves nothing selected.
        QTest::newRow("the first statement appended is selected") << Step([](ThreeOpen &t) {
            t.model.setStatements({});
            t.model.setStatements({t.statements[1]});
        }) << 1 << 0 << false;
        QTest::newRow("selecting the selected keeps account and rows")
            << Step([](ThreeOpen &t) { t.model.setSelectedID(t.statements[2].id); }) << 2 << 1
            << true;
        QTest::newRow("selecting another shows its first account")
            << Step([](ThreeOpen &t) { t.model.setSelectedID(t.statements[1].id); }) << 1 << 0
            << false;
        QTest::newRow("a view may select nothing while statements are open")
            << Step([](ThreeOpen &t) { t.model.setSelectedID({}); }) << -1 << 0 << false;
        // Setting the same list again counts as a change. It selects statement 0, not statement 2,
        // which was selected before.
        QTest::newRow("selecting nothing lasts until the statements change")
            << Step([](ThreeOpen &t) {
                   t.model.setSelectedID({});
                   t.model.setStatements(t.statements);
               })
            << 0 << 0 << false;
        QTest::newRow("the same account index keeps the rows")
            << Step([](ThreeOpen &t) { t.model.setAccountIndex(1); }) << 2 << 1 << true;
        QTest::newRow("another account index empties the rows")
            << Step([](ThreeOpen &t) { t.model.setAccountIndex(0); }) << 2 << 0 << false;
        // The fixture starts at account 1, so -3 becomes 0, a different account, and the rows are
        // emptied as well.
        QTest::newRow("a negative account index is 0")
            << Step([](ThreeOpen &t) { t.model.setAccountIndex(-3); }) << 2 << 0 << false;
    }

    void selectionRules() {
        QFETCH(Step, step);
        QFETCH(int, selected);
        QFETCH(int, accountIndex);
        QFETCH(bool, rowKept);
        ThreeOpen t;
        step(t);
        // Compares ids, taking the expected one from the fixture's untouched list; a null id
        // stands for no selection.
        QCOMPARE(t.model.selectedID(), selected < 0 ? QUuid() : t.statements[selected].id);
        QCOMPARE(t.model.accountIndex(), accountIndex);
        QCOMPARE(t.model.rowSelection(), rowKept ? QSet{t.selectedRow} : QSet<QUuid>());
    }

    // The spies are created after the fixture, so the signals of its setup are not counted.
    // Selection, rows and options stay silent when given the value they already have, while
    // setting the statements or the export summary signals each time, even with an equal list or
    // no summary.
    void signalsFireOnlyOnChange() {
        ThreeOpen t;
        QSignalSpy selected(&t.model, &AppModel::selectedIDChanged);
        QSignalSpy rows(&t.model, &AppModel::rowSelectionChanged);
        QSignalSpy statements(&t.model, &AppModel::statementsChanged);
        QSignalSpy options(&t.model, &AppModel::exportOptionsChanged);
        QSignalSpy summary(&t.model, &AppModel::exportSummaryChanged);
        t.model.setSelectedID(t.statements[2].id);
        t.model.setRowSelection({t.selectedRow});
        t.model.setExportOptions(t.model.exportOptions());
        t.model.setStatements(t.model.statements());
        t.model.setExportSummary(std::nullopt);
        QCOMPARE(selected.size(), 0);
        QCOMPARE(rows.size(), 0);
        QCOMPARE(options.size(), 0);
        QCOMPARE(statements.size(), 1);
        QCOMPARE(summary.size(), 1);
    }

    // An index past the end is kept as given and limited only when the account is looked up: with
    // two accounts, 3 gives the account at 1 while accountIndex() still returns 3. A negative
    // index is instead replaced when it is set.
    void accountIsClampedToTheLast() {
        ThreeOpen t;
        t.model.setAccountIndex(3);
        QCOMPARE(t.model.account()->id, t.statements[2].accounts[1].id);
        QCOMPARE(t.model.accountIndex(), 3);
        QCOMPARE(t.model.selectedIndex(), 2);
    }

    void statementWithoutAccountsDerivesNothing() {
        AppModel model(false);
        ReviewStatement empty = readyStatement("empty");
        empty.accounts.clear();
        model.setStatements({empty});
        // Turns the filter on so that visibleRows() has to cope with a missing account on that
        // path too.
        model.setOnlyToCheck(true);
        QVERIFY(model.selected());
        QVERIFY(!model.account());
        QVERIFY(model.visibleRows().isEmpty());
        QVERIFY(!model.firstSelectedRow());
        QCOMPARE(model.pendingSuggestionCount(), 0);
    }

    void onlyToCheckKeepsTheSelectedRowVisible() {
        AppModel model(false);
        ReviewStatement statement = readyStatement("s", {100, 200, 300, 400});
        // Only this row has something to check; the other three would be hidden by the filter.
        statement.accounts[0].rows[2].readFlags = {QStringLiteral("amount unclear")};
        model.setStatements({statement});
        const QList<QUuid> ids = rowIDs(statement.accounts[0]);
        model.setOnlyToCheck(true);
        QCOMPARE(rowIDs(ReviewAccount{.rows = model.visibleRows()}), QList{ids[2]});
        // Selected out of order on purpose: the visible rows and the first selected row must
        // follow the order in the statement. Rows 0 and 3 join row 2, which gives 0, 2, 3, and the
        // first selected is row 0.
        model.setRowSelection({ids[3], ids[0]});
        QCOMPARE(rowIDs(ReviewAccount{.rows = model.visibleRows()}),
                 (QList{ids[0], ids[2], ids[3]}));
        QCOMPARE(model.firstSelectedRow()->id, ids[0]);
        model.setOnlyToCheck(false);
        QCOMPARE(model.visibleRows().size(), 4);
    }

    // Of the three rows, one has only a suggestion, one has a suggestion and a category, and one
    // has neither. Only the first is pending, hence 1.
    void pendingSuggestionsCountRowsWithoutCategory() {
        AppModel model(false);
        ReviewStatement statement = readyStatement("s", {1, 2, 3});
        ReviewRows &rows = statement.accounts[0].rows;
        rows[0].suggestedCategory = QStringLiteral("Fuel");
        rows[1].suggestedCategory = QStringLiteral("Fuel");
        rows[1].category = QStringLiteral("Travel");
        model.setStatements({statement});
        QCOMPARE(model.pendingSuggestionCount(), 1);
    }

    // The first value itself contains “%@” and “%1”. Both must come out as they are, and “x” must
    // go to the last placeholder of the text, not to the one that was just inserted.
    void placeholdersAreFilledInOrderAndOnlyOnce() {
        QCOMPARE(fillText(QStringLiteral("“%@” holds %lld rows, %@"),
                          {QStringLiteral("50%@ off %1"), qsizetype(12), QStringLiteral("x")}),
                 QStringLiteral("“50%@ off %1” holds 12 rows, x"));
        QCOMPARE(localized("Close “%@”?", {QStringLiteral("March")}),
                 QStringLiteral("Close “March”?"));
    }

    // The first number decides, and only a count of exactly one.
    void aCountOfOneReadsInTheSingular_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one") << localized("%lld rows have no year", {qint64(1)})
                             << "1 row has no year";
        QTest::newRow("none") << localized("%lld rows have no year", {qint64(0)})
                              << "0 rows have no year";
        QTest::newRow("two") << localized("%lld rows have no year", {qint64(2)})
                             << "2 rows have no year";
        QTest::newRow("one, then another number")
            << localized("%lld rows · %lld to check", {qint64(1), qint64(1)})
            << "1 row · 1 to check";
        QTest::newRow("the second number is one")
            << localized("%lld rows · %lld to check", {qint64(3), qint64(1)})
            << "3 rows · 1 to check";
        // The singular can change the verb alone: “exist” becomes “exists” while “these files”
        // stays.
        QTest::newRow("a name before the number")
            << localized("%lld of these files already exist in “%@”.",
                         {qint64(1), QStringLiteral("Exports")})
            << "1 of these files already exists in “Exports”.";
        // Without a singular form the text is used as it is, even for a count of one.
        QTest::newRow("a text without a singular")
            << localized("Page %lld", {qint64(1)}) << "Page 1";
    }
    // The texts are already made when the table is filled, so only the comparison is left here.
    void aCountOfOneReadsInTheSingular() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    void categoryDisplayNames() {
        QCOMPARE(categoryDisplayName(QStringLiteral("Groceries")), QStringLiteral("Groceries"));
        QCOMPARE(categoryDisplayName(QStringLiteral("my own")), QStringLiteral("my own"));
    }

    void aboutNamesTheApplication() {
        AppModel model(false);
        ScriptedDialogs &dialogs = script(model);
        model.showAboutPanel();
        // The text searched for begins with the full stop of the sentence before it, so the match
        // also needs another sentence in front of this one.
        QVERIFY(
            dialogs.about.contains(QStringLiteral(". Tamberlode converts what your statement")));
    }
};

TAMBERLODE_TEST(SelectionTest)
#include "SelectionTest.moc"
