/*
 * Checks the model's editing commands against three things: the statement's contents, the undo
 * stack and the flags that mark edits. Most tests build an Editing, call the model as the window
 * would, then compare `now()` with `original` or with a copy taken earlier. An edit of a cell, row
 * or balance that goes through adds one undo step, while a refused one adds none. Undoing has to
 * give back an equal statement, row ids included. Selecting rows, switching accounts and
 * confirming add no steps of their own.
 */
#include "TamberlodeApp/model/AppModel.h"
#include "tests/TestRegistry.h"
#include "tests/model/ModelFixtures.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::fixtures;

namespace {

// One open statement of two accounts, selected, with the window's undo stack.
struct Editing {
    AppModel model{false};
    QUndoStack undo;
    // The statement as handed to the model; undo tests compare against it by value.
    ReviewStatement original;

    explicit Editing(ReviewStatement statement = defaultStatement()) : original(statement) {
        model.setUndoManager(&undo);
        model.setStatements({statement});
    }
    // The first account has rows of -5.00, 12.00, -3.00 and 7.00, the second 1.00 and 2.00. The
    // balance of 95.00 on the first row agrees with the account's running balance: the test that
    // adds two wrong balances counts exactly two breaks.
    static ReviewStatement defaultStatement() {
        ReviewStatement statement = readyStatement("March", {-500, 1200, -300, 700});
        statement.accounts[0].rows[0].balance = 9500;
        statement.accounts.append(balancedAccount({100, 200}));
        return statement;
    }
    // Needs at least one open statement, because first() must not be called on an empty list. Copy
    // the result if it has to outlive the next edit.
    const ReviewStatement &now() const { return model.statements().first(); }
    // Returns a copy, so the rows a test holds don't change under it.
    QList<ReviewRow> rows(int account = 0) const { return now().accounts[account].rows.toList(); }
    // Looks the position up at the time of the call. After a row is added or deleted, the same
    // index can give another row's id.
    QUuid rowID(int index, int account = 0) const { return rows(account)[index].id; }
};

enum class Cell { date, description, amount, balance };

// Sends typed text to the setter for that cell, so one table can cover four kinds. The result says
// whether the text was accepted, not whether anything changed. setDescription has nothing to
// refuse, hence the fixed true.
bool commit(AppModel &model, Cell cell, const QString &text, const QUuid &row) {
    switch (cell) {
    case Cell::date:
        return model.setDate(text, row);
    case Cell::description:
        model.setDescription(text, row);
        return true;
    case Cell::amount:
        return model.setAmount(text, row);
    case Cell::balance:
        return model.setBalance(text, row);
    }
    return false;
}

// Gives a cell as text to compare with the table's `stored` column: dates in ISO form, amounts in
// cents. A missing balance reads "none", since an empty `stored` already means unchanged.
QString cellText(const ReviewRow &row, Cell cell) {
    switch (cell) {
    case Cell::date:
        return row.date.isoText();
    case Cell::description:
        return row.description;
    case Cell::amount:
        return QString::number(row.cents);
    case Cell::balance:
        return row.balance ? QString::number(*row.balance) : QStringLiteral("none");
    }
    return {};
}

} // namespace

// Needed for the Cell column in typedCells_data, and placed outside the anonymous namespace
// because it specialises a Qt template.
Q_DECLARE_METATYPE(Cell)

class EditTest : public QObject {
    Q_OBJECT

private slots:
    void randomEditsUndoAndRedoExactly() {
        Editing e;
        // A fixed seed lets a failing run be repeated with the same build.
        QRandomGenerator random(1013);
        const auto anyRow = [&] {
            // Follows the model's current account, since edits to rows of another account are
            // ignored. The remainder keeps the index within the two accounts there are.
            const QList<ReviewRow> &rows = e.rows(e.model.accountIndex() % 2);
            // Once the deletions have emptied an account there is no row to pick. The null id
            // matches none, so that step does nothing.
            return rows.isEmpty() ? QUuid() : rows[random.bounded(int(rows.size()))].id;
        };
        for (int step = 0; step < 80; ++step) {
            // Draws 0 to 8, one number for each case below.
            switch (random.bounded(9)) {
            case 0:
                e.model.setAmount(QString::number(random.bounded(-5000, 5000)), anyRow());
                break;
            case 1:
                // The step number makes each description new, and the spaces around it exercise
                // trimming on the way in.
                e.model.setDescription(QStringLiteral(" desc %1 ").arg(step), anyRow());
                break;
            case 2:
                e.model.setBalance(random.bounded(2) ? QString() : QStringLiteral("12.00"),
                                   anyRow());
                break;
            case 3:
                // Both draws can hit the same row, in which case the set holds one id and a single
                // row is reversed.
                e.model.setRowSelection({anyRow(), anyRow()});
                e.model.reverseSign("Reverse Sign");
                break;
            case 4:
                e.model.setRowSelection({anyRow()});
                e.model.markAsChecked("Mark as Checked");
                break;
            case 5:
                e.model.setRowSelection({anyRow()});
                e.model.deleteSelectedRows();
                break;
            case 6:
                e.model.addRow();
                break;
            case 7:
                e.model.setOpening(QString::number(random.bounded(100000)));
                break;
            case 8:
                // Adds no step; it moves the later draws to the other account.
                e.model.setAccountIndex(random.bounded(2));
                break;
            }
        }
        const ReviewStatement final = e.now();
        // Some draws change nothing. This makes sure that enough of the 80 did, or undoing back to
        // the start would prove little.
        QVERIFY(e.undo.count() > 40);
        while (e.undo.canUndo())
            e.undo.undo();
        QVERIFY(e.now() == e.original);
        // Undoing back to the start also makes the statement clean again, so closing it wouldn't
        // ask.
        QVERIFY(!e.now().unsavedEdits);
        while (e.undo.canRedo())
            e.undo.redo();
        QVERIFY(e.now() == final);
    }

    // Edits of rows in different chunks of a long account, and rows added and
    // deleted across chunk boundaries, each undone to the statement as it was
    // before it and redone to the statement after it.
    void stepsOfALongAccountUndoAndRedoExactly() {
        QList<qint64> amounts;
        // Amounts run from -100 to -399 without repeats, so a row put back in the wrong place
        // shows up in the comparison.
        for (int i = 0; i < 300; ++i)
            amounts.append(-100 - i);
        Editing e(readyStatement("March", amounts));
        // Turns positions into ids when it is called. The steps below call it inside their edits,
        // so the positions refer to the rows as the earlier steps left them.
        const auto idsOf = [&](std::initializer_list<int> rows) {
            QSet<QUuid> ids;
            for (int r : rows)
                ids.insert(e.rowID(r));
            return ids;
        };
        // Copies that share no rows with the model, so that a change made in
        // place to rows an undo step holds cannot reach them.
        const auto unshared = [&] {
            ReviewStatement copy = e.now();
            for (ReviewAccount &account : copy.accounts)
                account.rows = account.rows.toList();
            return copy;
        };
        // states[0] is the start and states[n] the statement after n edits, which is what the two
        // loops at the end rely on.
        QList<ReviewStatement> states{unshared()};
        const auto step = [&](const std::function<void()> &edit) {
            edit();
            states.append(unshared());
        };
        step([&] { e.model.setAmount("1.00", e.rowID(10)); });
        step([&] { e.model.setDescription("far down", e.rowID(290)); });
        step([&] {
            // Takes out a run of four neighbours, a single row further on and the last row,
            // leaving 294.
            e.model.setRowSelection(idsOf({62, 63, 64, 65, 128, 299}));
            e.model.deleteSelectedRows();
        });
        step([&] {
            // Position 63 now holds the row that began at 67, because four rows before it are
            // gone. The new row goes in after it, at 64.
            e.model.setRowSelection(idsOf({63}));
            e.model.addRow();
        });
        step([&] {
            // Position 64 is the row just added, so this step and the next also edit a row that
            // exists only because of an earlier step. Undo and redo have to find it by the same
            // id.
            e.model.setRowSelection(idsOf({0, 64, 127, 128, 200}));
            e.model.reverseSign("Reverse Sign");
        });
        step([&] { e.model.setBalance("12.00", e.rowID(64)); });
        // Six edits and seven states: an edit of several rows is still one step.
        QCOMPARE(e.undo.count(), states.size() - 1);
        // Starts at the state before the last edit. With seven states, the first undo must give
        // states[5] and the last states[0].
        for (qsizetype i = states.size() - 2; i >= 0; --i) {
            e.undo.undo();
            QVERIFY2(e.now() == states.at(i), qPrintable(QString::number(i)));
        }
        for (qsizetype i = 1; i < states.size(); ++i) {
            e.undo.redo();
            QVERIFY2(e.now() == states.at(i), qPrintable(QString::number(i)));
        }
    }

    // The rows are tried on the first row of the default statement: 5 March 2024, "Coffee", -5.00,
    // balance 95.00. Accepted text with an empty `stored` is a value the cell already had, so it
    // returns true without a step.
    void typedCells_data() {
        QTest::addColumn<Cell>("cell");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("stored"); // empty: unchanged, no step
        QTest::addColumn<QString>("action");
        QTest::newRow("amount, letters") << Cell::amount << "abc" << false << ""
                                         << "";
        QTest::newRow("amount, empty") << Cell::amount << "" << false << ""
                                       << "";
        QTest::newRow("amount, the same") << Cell::amount << "-5.00" << true << ""
                                          << "";
        // Parentheses make the amount negative and the comma is skipped, so the row stores -123450
        // cents.
        QTest::newRow("amount, new") << Cell::amount << "(1,234.50)" << true << "-123450"
                                     << "Edit Amount";
        QTest::newRow("description, the same trimmed") << Cell::description << " Coffee\n"
                                                       << true << ""
                                                       << "";
        QTest::newRow("description, trimmed") << Cell::description << "\t Tea \n"
                                              << true << "Tea"
                                              << "Edit Description";
        QTest::newRow("balance, the same") << Cell::balance << " 95.00\t" << true << ""
                                           << "";
        QTest::newRow("balance, not an amount") << Cell::balance << "x" << false << ""
                                                << "";
        // Blank text clears a balance, which a row can do without. An empty amount is refused
        // above, because a row must have one.
        QTest::newRow("balance, cleared") << Cell::balance << " " << true << "none"
                                          << "Edit Balance";
        QTest::newRow("date, the same") << Cell::date << "03/05/2024" << true << ""
                                        << "";
        // Typed without a year, the date comes out in 2024, the year the row already had.
        QTest::newRow("date, new") << Cell::date << "3/6" << true << "2024-03-06"
                                   << "Edit Date";
        QTest::newRow("date, invalid") << Cell::date << "13/45" << false << ""
                                       << "";
    }
    void typedCells() {
        QFETCH(Cell, cell);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QString, stored);
        QFETCH(QString, action);
        Editing e;
        const ReviewRow before = e.rows()[0];
        QCOMPARE(commit(e.model, cell, text, before.id), accepted);
        const ReviewRow after = e.rows()[0];
        QCOMPARE(cellText(after, cell), stored.isEmpty() ? cellText(before, cell) : stored);
        // The step, the statement's unsaved flag and the row's edited flag must agree: they are
        // all set by a real change and all left alone otherwise.
        QCOMPARE(e.undo.count(), stored.isEmpty() ? 0 : 1);
        QCOMPARE(e.now().unsavedEdits, !stored.isEmpty());
        QCOMPARE(after.edited, !stored.isEmpty());
        QCOMPARE(e.undo.undoText(), action);
    }

    // An editor left open on a row of another account must not edit anything.
    void staleEditorChangesNothing() {
        Editing e;
        // The first id belongs to a row of the second account while the first is showing; the
        // other belongs to no row.
        for (const QUuid &row : {e.rowID(0, 1), QUuid::createUuid()}) {
            QVERIFY(!e.model.setDate("04/01/2024", row));
            e.model.setDescription("stale", row);
            // Amounts and balances return true here although nothing is edited, while setDate
            // returns false. A true result therefore doesn't prove that a change was made.
            QVERIFY(e.model.setAmount("1.00", row));
            QVERIFY(e.model.setBalance("", row));
            QVERIFY(e.model.setBalance("2.00", row));
        }
        QCOMPARE(e.undo.count(), 0);
        QVERIFY(e.now() == e.original);
    }

    // Marking cannot clear a balance break: a row with nothing else to clear
    // is refused with a message and no step; one with reading flags is marked.
    void markAsCheckedOnABalanceBreak() {
        ReviewStatement statement = Editing::defaultStatement();
        ReviewRows &rows = statement.accounts[0].rows;
        // One cent can't match the running balance at either row, so both become breaks. Only the
        // second also has a reading flag that marking can clear.
        rows[1].balance = 1;
        rows[2].balance = 1;
        rows[2].readFlags = {QStringLiteral("amount read from a smudge")};
        Editing e(statement);
        QCOMPARE(e.now().accounts[0].balanceBreaks().size(), 2);

        e.model.setRowSelection({e.rowID(1)});
        e.model.markAsChecked("Mark as Checked");
        QCOMPARE(e.undo.count(), 0);
        QVERIFY(e.now() == e.original);
        QVERIFY(e.model.errorMessage() &&
                e.model.errorMessage()->contains(QStringLiteral("balance break")));

        // Clears the old message, so that the check at the end shows the second marking raised
        // none.
        e.model.setErrorMessage(std::nullopt);
        // One row in the selection that can be marked is enough: the command goes through as a
        // single step, and the row with nothing but a break doesn't cause a refusal.
        e.model.setRowSelection({e.rowID(1), e.rowID(2)});
        e.model.markAsChecked("Mark as Checked");
        QCOMPARE(e.undo.count(), 1);
        QVERIFY(e.rows()[2].reasons().isEmpty());
        QVERIFY(!e.model.errorMessage());
    }

    void dateNotes() {
        ReviewStatement statement = Editing::defaultStatement();
        ReviewRows &rows = statement.accounts[0].rows;
        rows[0].dateNote = QStringLiteral("day and month may be swapped");
        rows[1].dateNote = QStringLiteral("year unknown: no period");
        rows[2].dateNote = QStringLiteral("year unknown: no period");
        Editing e(statement);
        QVERIFY(e.model.setDate("03/05/2024", e.rowID(0))); // the same date settles the note
        QVERIFY(!e.rows()[0].dateNote);
        QVERIFY(e.model.setDate("03/05", e.rowID(1))); // no year: the note stays, no step
        QCOMPARE(e.undo.count(), 1);
        // With a year typed, the question the note raised is answered, so the note goes.
        QVERIFY(e.model.setDate("03/05/2025", e.rowID(1)));
        QVERIFY(!e.rows()[1].dateNote);
        e.model.setRowSelection({e.rowID(2), e.rowID(3)});
        e.model.markAsChecked("Mark as Checked");
        e.model.markAsChecked("Mark as Checked");
        // Two dates and two markings. Marking the same rows again is still a step, and marking
        // doesn't settle an unknown year, so row 2 keeps its note while row 3 is checked.
        QCOMPARE(e.undo.count(), 4);
        QVERIFY(e.rows()[2].dateNote && e.rows()[3].checked);
    }

    void setYear() {
        ReviewStatement statement = Editing::defaultStatement();
        statement.accounts[0].rows[1].dateNote = QStringLiteral("year unknown");
        Editing e(statement);
        e.model.setYear(1850, "Set Year"); // refused by the statement: no step, still clean
        QCOMPARE(e.undo.count(), 0);
        QVERIFY(!e.now().unsavedEdits);
        e.model.setYear(2025, "Set Year");
        QCOMPARE(e.undo.undoText(), QStringLiteral("Set Year"));
        // The row was dated 5 March 2024: the year is replaced, the month and day stay.
        QCOMPARE(e.rows()[1].date, (Day{2025, 3, 5}));
        QVERIFY(e.now().unsavedEdits);
    }

    void deleteRows() {
        Editing e;
        const QList<QUuid> before = rowIDs(e.now().accounts[0]);
        e.model.setRowSelection({before[1], before[3]});
        // While a cell is being edited the delete command does nothing, so deleting inside a text
        // field can't remove the rows. It works again once the count is back to 0.
        e.model.setEditingCells(1);
        e.model.deleteSelectedRows();
        QCOMPARE(e.undo.count(), 0);
        e.model.setEditingCells(0);
        e.model.deleteSelectedRows();
        QCOMPARE(rowIDs(e.now().accounts[0]), (QList{before[0], before[2]}));
        QVERIFY(e.model.rowSelection().isEmpty());
        QCOMPARE(e.undo.undoText(), QStringLiteral("Delete Rows"));
        e.undo.undo();
        // The rows return to their old places with their old ids. The selection doesn't come back
        // with them.
        QCOMPARE(rowIDs(e.now().accounts[0]), before);
        QVERIFY(e.model.rowSelection().isEmpty());
        QVERIFY(e.now() == e.original);
    }

    void addRow() {
        ReviewStatement statement = Editing::defaultStatement();
        // Date, page and note differ from the neighbouring rows, so the checks below can tell
        // which row a new one was modelled on.
        statement.accounts[0].rows[2].date = Day{2024, 3, 20};
        statement.accounts[0].rows[2].page = 2;
        statement.accounts[0].rows[2].dateNote = QStringLiteral("year unknown");
        statement.accounts[0].rows[3].page = 3;
        // A third account without rows, for the last case.
        statement.accounts.append(ReviewAccount{.id = QUuid::createUuid()});
        statement.periodStart = Day{2024, 2, 28};
        Editing e(statement);

        e.model.addRow(); // nothing selected: after the last row, like it
        QCOMPARE(e.rows().size(), 5);
        QCOMPARE(e.rows()[4].page, 3);
        QCOMPARE(e.rows()[4].description, QStringLiteral("New row"));
        // The new row counts as edited and has no box, as it was never read from the page. It has
        // no note because the last row has none.
        QVERIFY(e.rows()[4].edited && !e.rows()[4].box && !e.rows()[4].dateNote);
        QCOMPARE(e.model.rowSelection(), QSet{e.rowID(4)});

        // Row 2 comes later in the account although it is named first here. The new row lands at
        // index 3 and takes its date and page from row 2.
        e.model.setRowSelection({e.rowID(2), e.rowID(0)});
        e.model.addRow(); // after the last selected in row order, taking its year note
        const ReviewRow added = e.rows()[3];
        QCOMPARE(added.date, (Day{2024, 3, 20}));
        QCOMPARE(added.page, 2);
        QCOMPARE(added.dateNote, QStringLiteral("year unknown"));
        QCOMPARE(e.undo.undoText(), QStringLiteral("Add Row"));
        e.undo.undo();
        QVERIFY(!rowIDs(e.now().accounts[0]).contains(added.id));
        QVERIFY(e.model.rowSelection().isEmpty());
        e.undo.redo();
        // Redo must bring back the same id, because later steps on the stack find their row by it.
        QCOMPARE(e.rowID(3), added.id);
        QVERIFY(e.model.rowSelection().isEmpty());

        e.model.setAccountIndex(2); // an empty account: first, dated at the period start
        e.model.addRow();
        QCOMPARE(e.rows(2)[0].date, (Day{2024, 2, 28}));
        QCOMPARE(e.rows(2)[0].page, 0);
    }

    void addRowWithoutPeriod() {
        ReviewStatement statement = Editing::defaultStatement();
        statement.accounts[1].rows.clear();
        Editing e(statement);
        e.model.setAccountIndex(1);
        e.model.addRow();
        // With no row to follow and no period start, the date is 1 January 2026. The rows of the
        // other account, dated 2024, are not consulted.
        QCOMPARE(e.rows(1)[0].date, (Day{2026, 1, 1}));
    }

    void reverseSignTwiceKeepsRowsEdited() {
        Editing e;
        e.model.setRowSelection({e.rowID(1)});
        e.model.reverseSign("Reverse Sign");
        QCOMPARE(e.rows()[1].cents, -1200);
        e.model.reverseSign("Reverse Sign");
        QCOMPARE(e.rows()[1].cents, 1200);
        // The amount is back at 1200, but the row stays marked as edited and both steps stay on
        // the stack: the flag records that edits were made, not that the value differs.
        QVERIFY(e.rows()[1].edited);
        QCOMPARE(e.undo.count(), 2);
    }

    void nothingWithoutASelectedStatement() {
        Editing e;
        // The statement stays open and is merely no longer selected, so now() still works and can
        // show that nothing changed.
        e.model.setSelectedID({});
        e.model.setRowSelection({e.rowID(0)});
        e.model.markAsChecked("Mark as Checked");
        e.model.addRow();
        QVERIFY(!e.model.setOpening("1.00"));
        QVERIFY(!e.model.setDate("03/05/2024", e.rowID(0)));
        e.model.setYear(2024, "Set Year");
        QCOMPARE(e.undo.count(), 0);
        QVERIFY(e.now() == e.original);
    }

    void withoutUndoStackEditsStillApply() {
        // No undo stack is set here. The edit must still change the row and mark the statement
        // unsaved.
        AppModel model(false);
        const ReviewStatement statement = readyStatement("s");
        model.setStatements({statement});
        QVERIFY(model.setAmount("4.00", statement.accounts[0].rows[0].id));
        QCOMPARE(model.statements()[0].accounts[0].rows[0].cents, 400);
        QVERIFY(model.statements()[0].unsavedEdits);
    }

    void undoOfAClosedStatementDoesNothing() {
        Editing e;
        QVERIFY(e.model.setAmount("4.00", e.rowID(0)));
        e.model.setStatements({});
        // The step's statement is gone. Undoing must neither fail nor bring it back. The check
        // asks the model directly, since now() needs an open statement.
        e.undo.undo();
        QVERIFY(e.model.statements().isEmpty());
    }

    void balanceEditor() {
        Editing e;
        QVERIFY(e.model.setOpening(" 1,234.56 "));
        QVERIFY(e.now().accounts[0].opening == 123456);
        QVERIFY(!e.now().accounts[0].endsFromRunningBalance);
        QCOMPARE(e.undo.undoText(), QStringLiteral("Edit Balances"));
        // Unlike a cell in the table, an opening balance typed again with the same value does add
        // a step.
        QVERIFY(e.model.setOpening("1234.56")); // the same value is still a step
        QCOMPARE(e.undo.count(), 2);
        QVERIFY(!e.model.setClosing("abc"));
        QCOMPARE(e.undo.count(), 2);
        // Two accounts have the indexes 0 and 1, so 7 is brought down to 1.
        e.model.setAccountIndex(7); // beyond the last: the last account
        QVERIFY(e.model.setClosing(""));
        QVERIFY(!e.now().accounts[1].closing);
        // Without a closing balance there is nothing to compare the rows with, so the account is
        // unchecked rather than wrong.
        QCOMPARE(e.now().accounts[1].status().kind, BalanceStatus::Kind::unchecked);
        // Three undos for two openings and one closing: the refused "abc" and the change of
        // account left no step.
        e.undo.undo();
        e.undo.undo();
        e.undo.undo();
        QVERIFY(e.now() == e.original);
    }

    void runningBalanceEndsAreClearedByTheEditor() {
        ReviewStatement statement = Editing::defaultStatement();
        statement.accounts[0].endsFromRunningBalance = true;
        Editing e(statement);
        // Emptying a balance by hand also means that the ends no longer come from the running
        // balance. The flag is part of the step, so undo restores it.
        QVERIFY(e.model.setClosing(""));
        QVERIFY(!e.now().accounts[0].endsFromRunningBalance);
        e.undo.undo();
        QVERIFY(e.now().accounts[0].endsFromRunningBalance);
    }

    void rowsToCheckCommands() {
        ReviewStatement statement = readyStatement("s", QList<qint64>(10, 100));
        // Flags rows 1, 4 and 8 of ten, leaving gaps so that the walk has something to skip.
        for (int likely : {1, 4, 8})
            statement.accounts[0].rows[likely].readFlags = {QStringLiteral("amount unclear")};
        Editing e(statement);
        const QList<QUuid> ids = rowIDs(statement.accounts[0]);
        QList<QUuid> walked;
        // One more turn than there are flagged rows, to show that the walk goes back to the first
        // after the last.
        for (int i = 0; i < 4; ++i) {
            e.model.selectNextRowToCheck();
            walked += e.model.rowSelection().values();
        }
        QCOMPARE(walked, (QList{ids[1], ids[4], ids[8], ids[1]}));
        // With several rows selected, the search starts after the last of them in row order. From
        // row 6 that gives row 8; starting from row 2 would give row 4.
        e.model.setRowSelection({ids[6], ids[2]});
        e.model.selectNextRowToCheck();
        QCOMPARE(e.model.rowSelection(), QSet{ids[8]});
        e.model.selectLikelyRows();
        QCOMPARE(e.model.rowSelection(), (QSet{ids[1], ids[4], ids[8]}));
        QCOMPARE(e.undo.count(), 0);
        e.model.setConfirmAccount(statement.accounts[0].id);
        QVERIFY(e.model.confirmAccountHasLikelyRows());

        Editing clean;
        clean.model.setConfirmAccount(clean.original.accounts[0].id);
        QVERIFY(!clean.model.confirmAccountHasLikelyRows());
        // Selects a row first, to show that asking for the likely rows when there are none empties
        // the selection instead of keeping it.
        clean.model.setRowSelection({clean.rowID(0)});
        clean.model.selectLikelyRows();
        QVERIFY(clean.model.rowSelection().isEmpty());
        clean.model.selectNextRowToCheck();
        QVERIFY(clean.model.rowSelection().isEmpty());
    }

    void acceptedGapLapsesWhenTheGapChanges() {
        ReviewStatement statement = Editing::defaultStatement();
        statement.accounts[0].closing = *statement.accounts[0].closing + 1200;
        Editing e(statement);
        const QUuid account = statement.accounts[0].id;
        e.model.confirmBalance(account, true);
        // The size of the accepted gap is stored, not just a yes, so a different gap later can be
        // told from the one accepted.
        QVERIFY(e.now().accounts[0].confirmedGap == 1200);
        QVERIFY(e.now().accounts[0].settled());
        QVERIFY(!e.now().unsavedEdits);
        QCOMPARE(e.undo.count(), 0);
        // The row goes from -5.00 to -8.00, which lowers the sum by 3.00 and widens the gap from
        // 12.00 to 15.00. That no longer equals the stored 1200, so the account isn't settled.
        QVERIFY(e.model.setAmount("-8.00", e.rowID(0))); // the gap becomes 15.00
        QVERIFY(!e.now().accounts[0].settled());
        e.model.confirmBalance(account, false);
        QVERIFY(!e.now().accounts[0].confirmedGap && !e.now().accounts[0].confirmedUnchecked);
        // An unknown account is ignored; the call just has to return.
        e.model.confirmBalance(QUuid::createUuid(), true);
    }

    void confirmationsAreUndoneWithTheEditBeforeThem() {
        ReviewStatement statement = Editing::defaultStatement();
        statement.warnings = {QStringLiteral("a page could not be read")};
        Editing e(statement);
        QVERIFY(e.model.setAmount("1.00", e.rowID(3)));
        // Made after the edit and without a step of its own, so the edit remains the step on top
        // of the stack.
        e.model.confirmIssues(statement.id, true);
        QVERIFY(e.now().issuesConfirmed());
        e.undo.undo();
        // Undo puts back the statement from before the edit, when nothing was confirmed. Redo
        // returns it as it stood when undone, confirmation included.
        QVERIFY(!e.now().confirmedIssues);
        e.undo.redo();
        QVERIFY(e.now().issuesConfirmed());
        e.model.setRowSelection({e.rowID(2)});
        e.model.deleteSelectedRows();
        e.model.confirmIssues(QUuid::createUuid(), false);
        // Neither deleting a row nor withdrawing the confirmation of an unknown statement touches
        // this one. It takes its own id to withdraw it.
        QVERIFY(e.now().confirmedIssues);
        e.model.confirmIssues(statement.id, false);
        QVERIFY(!e.now().confirmedIssues);
    }
};

TAMBERLODE_TEST(EditTest)
#include "EditTest.moc"
