/*
 * Tests the editable grid of transaction rows with a real model and undo stack behind it, covering
 * editing, keys and focus, selection, flags, suggestions and column layout. A test builds its own
 * window, acts through the widgets or the model, and compares the two sides, often with the undo
 * count and the count of cells in editing. settle() stands between a change and what follows from
 * it later; checks made without it expect the effect at once. A slot ending in _data supplies the
 * cases for the slot of the same name.
 */
#include "TamberlodeApp/window/RowTable.h"
#include "AIKit/FakeModel.h"
#include "AIKit/OnDeviceAI.h"
#include "TamberlodeApp/window/CellDelegate.h"
#include "TamberlodeApp/window/CellEditor.h"
#include "TamberlodeApp/window/Contrast.h"
#include "TamberlodeApp/window/FieldAlert.h"
#include "TamberlodeApp/window/RowTableModel.h"
#include "tests/TestRegistry.h"
#include "tests/window/GridFixture.h"

#include <QAccessible>
#include <QAction>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tamberlode;
using namespace tamberlode::fixtures;

namespace {

// An account of three rows, the second with a printed balance.
ReviewStatement threeRows() {
    // The figures agree: 0 + 100 + 200 gives the printed 300, and 300 more gives the closing 600.
    // No row needs checking until a test breaks one.
    ReviewAccount a = account(false, 0, 600, {{100, {}}, {200, 300}, {300, {}}});
    return statement({a});
}

// The model lives in the base class, so it exists before the table is built on it and outlives the
// table when the fixture is destroyed.
struct Grid : ModelFixture {
    RowTable table{model.get()};
    explicit Grid(QList<ReviewStatement> statements = {threeRows()})
        : ModelFixture(std::move(statements)) {
        // Within the test screen (800 wide), so alerts stand under their cells.
        table.resize(780, 400);
        table.show();
        // Later checks read cell positions, visibility and focus, which need a window that is
        // really on screen.
        QVERIFY2(QTest::qWaitForWindowExposed(&table), "grid shown");
        settle();
    }
    // The row here is the line in the grid. With a filter on, it differs from the row's place in
    // the account, which is what row() of the fixture takes.
    QModelIndex cell(int row, GridColumn column) const {
        return table.rows()->index(row, int(column));
    }
    // Makes the cell current before editing it, so that a later Tab moves on from there. The
    // result is null when no editor opened, so callers check it.
    CellEditor *open(int row, GridColumn column) {
        table.view()->setFocus();
        table.view()->setCurrentIndex(cell(row, column));
        table.view()->edit(cell(row, column));
        return table.delegate()->openEditor();
    }
};

// The grid in a window after a button, as the main window has it, for the
// keys that move the focus.
struct GridAfterButton : ModelFixture {
    // Declared before its child widgets, so it is destroyed after them. The other way round, the
    // window would try to delete children that are members and not heap objects.
    QWidget window;
    QPushButton before{QStringLiteral("Before"), &window};
    RowTable table{model.get(), &window};
    GridAfterButton() : ModelFixture({threeRows()}) {
        auto *layout = new QVBoxLayout(&window);
        // The button is both made and laid out before the table, which puts it just before the
        // grid in the focus order.
        layout->addWidget(&before);
        layout->addWidget(&table);
        window.resize(900, 500);
        window.show();
        // Waits for an active window and not merely a visible one, because
        // QApplication::focusWidget() reports keyboard focus, which an inactive window does not
        // have.
        QVERIFY2(QTest::qWaitForWindowActive(&window), "window active");
        settle();
    }
};

} // namespace

class RowTableTest : public QObject {
    Q_OBJECT

private slots:
    void commitDecisions_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<int>("undoSteps");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<bool>("stillEditing");
        // Committing the text the cell already shows must not leave an empty step on the undo
        // stack.
        QTest::newRow("unchanged")
            << "2.00" << int(Qt::Key_Return) << qint64(200) << 0 << 0 << false;
        QTest::newRow("a new amount")
            << "2.50" << int(Qt::Key_Return) << qint64(250) << 1 << 0 << false;
        // A refused text leaves the stored 200 cents alone, beeps once and keeps the cell in
        // editing.
        QTest::newRow("refused") << "abc" << int(Qt::Key_Return) << qint64(200) << 0 << 1 << true;
        QTest::newRow("escape") << "9.99" << int(Qt::Key_Escape) << qint64(200) << 0 << 0 << false;
        // The 7 is stored as 700 cents. The cell is committed, yet one cell is still in editing,
        // because Tab opens an editor in the next editable cell.
        QTest::newRow("tab commits") << "7" << int(Qt::Key_Tab) << qint64(700) << 1 << 0 << true;
        QTest::newRow("refused by tab") << "x" << int(Qt::Key_Tab) << qint64(200) << 0 << 1 << true;
    }
    void commitDecisions() {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(qint64, cents);
        QFETCH(int, undoSteps);
        QFETCH(int, beeps);
        QFETCH(bool, stillEditing);
        Grid grid;
        CellEditor *editor = grid.open(1, GridColumn::amount);
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("2.00"));
        // The count goes up as soon as the editor opens, before anything is typed.
        QCOMPARE(grid.model->editingCells(), 1);
        editor->setText(typed);
        QTest::keyClick(editor, Qt::Key(key));
        settle();
        QCOMPARE(grid.row(1).cents, cents);
        QCOMPARE(grid.undo.count(), undoSteps);
        QCOMPARE(grid.beeps, beeps);
        QCOMPARE(grid.model->editingCells(), stillEditing ? 1 : 0);
        // After a refusal by Return, the open editor shows the stored amount again and not the
        // refused text. The editor is fetched anew, not taken from the earlier pointer.
        if (beeps && key == Qt::Key_Return)
            QCOMPARE(grid.table.delegate()->openEditor()->text(), QStringLiteral("2.00"));
        // Checked only once the editor has gone. The expected text is the cents over 100 with two
        // decimals: 250 gives 2.50, and the unchanged 200 gives 2.00.
        if (!stillEditing)
            QCOMPARE(grid.cell(1, GridColumn::amount).data().toString(),
                     QStringLiteral("%1").arg(double(cents) / 100, 0, 'f', 2));
    }

    void editingCountsAcrossTabsAndResets() {
        Grid grid;
        CellEditor *editor = grid.open(0, GridColumn::description);
        QVERIFY(editor);
        // Description, amount, balance, then the next row's date: the page,
        // flag and hidden category columns are stepped over.
        for (int i = 0; i < 3; ++i) {
            // The editor is asked for again on each round, since each Tab closes one editor and
            // opens another.
            QTest::keyClick(grid.table.delegate()->openEditor(), Qt::Key_Tab);
            settle();
            // The count must stay at one across the move: the editor that closes takes away what
            // the new one adds.
            QCOMPARE(grid.model->editingCells(), 1);
        }
        QCOMPARE(grid.table.view()->currentIndex(), grid.cell(1, GridColumn::date));
        QTest::keyClick(grid.table.delegate()->openEditor(), Qt::Key_Backtab);
        settle();
        // Shift+Tab steps over the same columns backwards, so from the second row's date it lands
        // on the first row's balance and not on a column that cannot be edited.
        QCOMPARE(grid.table.view()->currentIndex(), grid.cell(0, GridColumn::balance));
        QCOMPARE(grid.model->editingCells(), 1);
        // Another account resets the rows in mid-edit: the editor goes, and so does its count.
        ReviewStatement two = grid.model->statements().at(0);
        // A copy of the statement gets a second account, which lets the test switch accounts while
        // the balance cell is still being edited.
        two.accounts.append(account(false, 0, 0, {{5, {}}}));
        grid.model->setStatements({two});
        grid.model->setAccountIndex(1);
        settle();
        // The editor goes here without Return, Tab or Escape, and its count has to go with it. A
        // count stuck above zero would block commands that wait for zero, such as the deletion in
        // keysInsideAnEditor.
        QCOMPARE(grid.model->editingCells(), 0);
        QVERIFY(!grid.table.delegate()->openEditor());
    }

    // Tab stays in the grid; Ctrl+Tab and Ctrl+Shift+Tab leave it, from a
    // cell editor too, committing what was typed.
    void keysThatLeaveTheGrid_data() {
        QTest::addColumn<bool>("inEditor");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("forward");
        const int ctrl = Qt::ControlModifier;
        const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("Ctrl+Tab") << false << int(Qt::Key_Tab) << ctrl << true;
        QTest::newRow("Ctrl+Shift+Tab") << false << int(Qt::Key_Tab) << ctrlShift << false;
        // Shift+Tab can arrive either as Tab with the Shift modifier or as Backtab, so both forms
        // are tried and must do the same.
        QTest::newRow("Ctrl+Backtab") << false << int(Qt::Key_Backtab) << ctrlShift << false;
        QTest::newRow("Ctrl+Tab in an editor") << true << int(Qt::Key_Tab) << ctrl << true;
        QTest::newRow("Ctrl+Backtab in an editor")
            << true << int(Qt::Key_Backtab) << ctrlShift << false;
    }
    void keysThatLeaveTheGrid() {
        QFETCH(bool, inEditor);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, forward);
        GridAfterButton g;
        // Taken before the keys, for the cases in which nothing is typed and the description must
        // stay as it was.
        const QString description = g.row(1).description;
        QTableView *view = g.table.view();
        view->setFocus();
        const QModelIndex cell = g.table.rows()->index(1, int(GridColumn::description));
        view->setCurrentIndex(cell);
        QWidget *target = view;
        if (inEditor) {
            view->edit(cell);
            CellEditor *editor = g.table.delegate()->openEditor();
            QVERIFY(editor);
            editor->setFocus();
            editor->setText(QStringLiteral("typed"));
            // The key goes to the widget that would have the focus: the editor while a cell is in
            // editing, otherwise the view itself.
            target = editor;
        }
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        settle();
        // Going forward leads to the first button of the grid's own bar, going back to the button
        // before the grid. The cast gives both branches of the conditional one pointer type.
        QCOMPARE(QApplication::focusWidget(),
                 forward ? static_cast<QWidget *>(g.table.barButtons().at(0)) : &g.before);
        QCOMPARE(g.model->editingCells(), 0);
        QCOMPARE(g.row(1).description, inEditor ? QStringLiteral("typed") : description);
        // Leaving from an editor commits as one undo step; leaving from the view changes nothing.
        QCOMPARE(g.undo.count(), inEditor ? 1 : 0);
    }

    // Return and Enter start editing the current cell, and commit the editor.
    void enterEdits_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("edits");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(GridColumn::description) << true;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << int(GridColumn::amount) << true;
        QTest::newRow("a cell that cannot be edited")
            << int(Qt::Key_Return) << int(GridColumn::page) << false;
    }
    void enterEdits() {
        QFETCH(int, key);
        QFETCH(int, column);
        QFETCH(bool, edits);
        Grid grid;
        QTableView *view = grid.table.view();
        view->setFocus();
        view->setCurrentIndex(grid.cell(1, GridColumn(column)));
        // The key goes to the view and not to an editor, since this press is what should start the
        // editing.
        QTest::keyClick(view, Qt::Key(key));
        CellEditor *editor = grid.table.delegate()->openEditor();
        // For the page column no editor may open, and the test ends there.
        QCOMPARE(editor != nullptr, edits);
        if (!editor)
            return;
        QCOMPARE(grid.model->editingCells(), 1);
        // A 7 is valid both as a description and as an amount and differs from what either cell
        // holds, so each editing case ends in exactly one undo step.
        editor->setText(QStringLiteral("7"));
        QTest::keyClick(editor, Qt::Key(key));
        settle();
        QVERIFY(!grid.table.delegate()->openEditor());
        QCOMPARE(grid.model->editingCells(), 0);
        QCOMPARE(grid.undo.count(), 1);
    }

    // A refused text says why under its cell, as an alert for screen readers,
    // until the next key.
    void aRefusalSaysWhy_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("message");
        const QString amount = QStringLiteral("Not an amount: type it as 1234.56 or -1234.56.");
        QTest::newRow("date") << int(GridColumn::date) << int(Qt::Key_Return)
                              << "Not a date in this statement’s order: type it as MM/DD/YYYY.";
        QTest::newRow("amount") << int(GridColumn::amount) << int(Qt::Key_Return) << amount;
        // A refusal has to be explained the same way when the user leaves the cell by Tab and not
        // by Return.
        QTest::newRow("balance, left by Tab")
            << int(GridColumn::balance) << int(Qt::Key_Tab) << amount;
    }
    void aRefusalSaysWhy() {
        QFETCH(int, column);
        QFETCH(int, key);
        QFETCH(QString, message);
        Grid grid;
        CellEditor *editor = grid.open(1, GridColumn(column));
        QVERIFY(editor);
        // These letters are neither a date nor an amount, so one text is refused in all three
        // columns.
        editor->setText(QStringLiteral("abc"));
        QTest::keyClick(editor, Qt::Key(key));
        // There is no settle() before these checks: the beep and the alert must come with the key
        // press itself.
        QCOMPARE(grid.beeps, 1);
        FieldAlert *alert = FieldAlert::current();
        QVERIFY(alert);
        QVERIFY(alert->isVisible());
        QCOMPARE(alert->text(), message);
        // What a screen reader gets is checked separately from what is drawn: the role makes it an
        // alert, the name carries the whole message, and the state must not say it is invisible.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(alert);
        QCOMPARE(accessible->role(), QAccessible::AlertMessage);
        QCOMPARE(accessible->text(QAccessible::Name), message);
        QVERIFY(!accessible->state().invisible);
        // It stands under the cell.
        const QRect cell = grid.table.view()->visualRect(grid.cell(1, GridColumn(column)));
        // The alert's geometry is compared in screen coordinates, so the cell's corner is mapped
        // there from the viewport, in which visualRect() measures.
        const QPoint cellBottom = grid.table.view()->viewport()->mapToGlobal(cell.bottomLeft());
        QVERIFY(alert->geometry().top() > cellBottom.y());
        // Together with the next check, this makes the alert reach across the cell's left edge.
        // Its own left edge may start at most 2 pixels to the right of it.
        QVERIFY(alert->geometry().left() <= cellBottom.x() + 2);
        QVERIFY(alert->geometry().right() > cellBottom.x());

        QTest::keyClick(grid.table.delegate()->openEditor(), Qt::Key_1);
        // Retried for a while, because the alert may take a moment to go after the key.
        QTRY_VERIFY(!FieldAlert::current());
    }

    // The current cell's focus mark stands out from its row by at least
    // 3:1, on a selected row too.
    void currentCellMarkStandsOut_data() {
        QTest::addColumn<bool>("selected");
        QTest::newRow("selected row") << true;
        QTest::newRow("row not selected") << false;
    }
    void currentCellMarkStandsOut() {
        QFETCH(bool, selected);
        Grid grid;
        grid.table.activateWindow();
        // The focus mark belongs to a focused view in an active window, so the grab must not
        // happen before the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&grid.table));
        QTableView *view = grid.table.view();
        view->setFocus();
        view->setCurrentIndex(grid.cell(1, GridColumn::description));
        // Making a cell current also selects it, so the unselected case has to clear the selection
        // again. Clearing it leaves the current cell in place, and with it the mark under test.
        if (selected)
            grid.model->setRowSelection({grid.row(1).id});
        else
            view->selectionModel()->clearSelection();
        settle();
        const QRect cell = view->visualRect(grid.cell(1, GridColumn::description));
        const QImage image = view->viewport()->grab(cell).toImage();
        // The colour to stand out from is that of the row behind the mark: the highlight when
        // selected, otherwise the alternate base, since row 1 is the second of the alternating
        // rows.
        const QColor ground =
            view->palette().color(selected ? QPalette::Highlight : QPalette::AlternateBase);
        // One pixel is sampled in the middle of each edge of the cell: left, top, right and
        // bottom. A mark that leaves out a side, or sits further in, fails.
        for (const QPoint at : {QPoint(0, cell.height() / 2), QPoint(cell.width() / 2, 0),
                                QPoint(cell.width() - 1, cell.height() / 2),
                                QPoint(cell.width() / 2, cell.height() - 1)}) {
            const double ratio = contrastRatio(image.pixelColor(at), ground);
            QVERIFY2(ratio >= 3, qPrintable(QString::number(ratio)));
        }
    }

    void typedTextSurvivesRefreshes() {
        Grid grid;
        CellEditor *editor = grid.open(0, GridColumn::description);
        editor->setText(QStringLiteral("half typed"));
        // An edit of another row updates the grid in place.
        grid.model->setDescription(QStringLiteral("other"), grid.row(2).id);
        settle();
        // The pointers are compared, not just the texts: an update in place must keep the very
        // same editor, and with it the cursor and the focus.
        QCOMPARE(grid.table.delegate()->openEditor(), editor);
        QCOMPARE(editor->text(), QStringLiteral("half typed"));
        // A new row resets the grid; the text comes back in a new editor.
        grid.model->setRowSelection({grid.row(2).id});
        // The new row goes below the selected last one, so the row being edited keeps its place
        // while the grid is reset around it.
        grid.model->addRow();
        settle();
        QVERIFY(grid.table.delegate()->openEditor());
        QCOMPARE(grid.table.delegate()->openEditor()->text(), QStringLiteral("half typed"));
        // Still one and not two: the editor lost in the reset must be taken off the count when its
        // successor opens.
        QCOMPARE(grid.model->editingCells(), 1);
        QCOMPARE(grid.table.rows()->rowCount(), 4);
    }

    void keysInsideAnEditor() {
        Grid grid;
        // The window's menu commands, as the main window has them.
        QAction mark(&grid.table);
        // The shortcut works on the whole window, so the test can tell whether a key typed in an
        // editor stays there or gets through to a command.
        mark.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
        QObject::connect(&mark, &QAction::triggered,
                         [&] { grid.model->markAsChecked(QStringLiteral("Mark as Checked")); });
        QAction remove(&grid.table);
        remove.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Backspace));
        QObject::connect(&remove, &QAction::triggered, [&] {
            // This command shares Ctrl+Backspace with deleting a word in the editor, so it holds
            // back while any cell is in editing.
            if (grid.model->editingCells() == 0)
                grid.model->deleteSelectedRows();
        });
        // Being a child of the table is not enough: an action's shortcut works only once the
        // action has been added to a widget.
        grid.table.addAction(&mark);
        grid.table.addAction(&remove);

        // The row to be edited is also selected, so a deletion key that slipped out of the editor
        // would remove it and show in the row count.
        grid.model->setRowSelection({grid.row(0).id});
        settle();
        CellEditor *editor = grid.open(0, GridColumn::description);
        QVERIFY(editor);
        editor->setFocus();
        editor->setText(QStringLiteral("two words"));
        // Position 9 is the end of the nine characters, so Ctrl+Backspace takes away the last word
        // and leaves the space before it.
        editor->setCursorPosition(9);
        QTest::keyClick(editor, Qt::Key_Backspace, Qt::ControlModifier);
        QCOMPARE(editor->text(), QStringLiteral("two "));
        // At the end of the text there is nothing for Delete to remove, and the key must still not
        // reach the selected row. After Home, the second Delete takes the t.
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClick(editor, Qt::Key_Home);
        QTest::keyClick(editor, Qt::Key_Delete);
        QCOMPARE(editor->text(), QStringLiteral("wo "));
        QCOMPARE(grid.account().rows.size(), 3);
        // Ctrl+K means nothing to the editor and goes through to the window's command. The row is
        // checked while its text stays half typed.
        QTest::keyClick(editor, Qt::Key_K, Qt::ControlModifier);
        QVERIFY(grid.row(0).checked);
        QCOMPARE(editor->text(), QStringLiteral("wo "));

        // Outside an editor, Delete deletes the selected rows.
        QTest::keyClick(editor, Qt::Key_Escape);
        // Escape has dropped the typed text and closed the editor, and row 0 is still selected, so
        // Delete in the view takes the account from three rows to two.
        settle();
        QCOMPARE(grid.model->editingCells(), 0);
        grid.table.view()->setFocus();
        QTest::keyClick(grid.table.view(), Qt::Key_Delete);
        settle();
        QCOMPARE(grid.account().rows.size(), 2);
    }

    void selectionFollowsBothWays() {
        Grid grid;
        grid.table.view()->selectRow(2);
        // A selection made in the view reaches the model at once, without settle(). The other
        // direction is given time below.
        QCOMPARE(grid.model->rowSelection(), QSet<QUuid>{grid.row(2).id});
        grid.model->setRowSelection({grid.row(0).id, grid.row(1).id});
        settle();
        QCOMPARE(grid.table.view()->selectionModel()->selectedRows().size(), 2);
        // A reset keeps the model's selection shown.
        grid.model->addRow();
        settle();
        const QModelIndexList rows = grid.table.view()->selectionModel()->selectedRows();
        // Adding a row makes the new one the whole selection, in place of the two selected before.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(grid.table.rows()->row(rows.first().row()).description, QStringLiteral("New row"));
    }

    // Only the likely rows show: a selection through the model finds them
    // among the few, and a click in the grid names the right row.
    void selectionInTheRowsToCheck() {
        // The amounts add up to the closing 1000 and the printed 300 is right, so the only reason
        // for a check is the read flag given to the third row.
        ReviewAccount a = account(false, 0, 1000, {{100, {}}, {200, 300}, {300, {}}, {400, {}}});
        a.rows[2].readFlags = {QStringLiteral("amount sits between two columns")};
        Grid grid({statement({a})});
        grid.model->setOnlyToCheck(true);
        settle();
        QCOMPARE(grid.table.rows()->rowCount(), 1);
        grid.model->setRowSelection({grid.row(2).id});
        settle();
        const QModelIndexList selected = grid.table.view()->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(grid.table.rows()->row(selected.first().row()).id, grid.row(2).id);
        grid.model->setOnlyToCheck(false);
        settle();
        QCOMPARE(grid.table.view()->selectionModel()->selectedRows().value(0).row(), 2);
    }

    // Flag cells are made as rows are drawn and only so many kept: on a long
    // account, one made again after others took its place is still right,
    // and follows an edit of its row.
    void flagsOfALongAccount() {
        QList<RowSpec> specs;
        for (int i = 0; i < 6000; ++i)
            specs.append({-1, none});
        // No opening or closing balance is given, so no sum can break, and the flags come from the
        // read flags alone.
        ReviewAccount a = account(false, {}, {}, specs);
        // Flags every third row: 0, 3, 6 and so on up to 5997, the last multiple of three below
        // 6000.
        for (int i = 0; i < a.rows.size(); i += 3)
            a.rows[i].readFlags = {QStringLiteral("amount sits between two columns")};
        Grid grid({statement({a})});
        RowTableModel *rows = grid.table.rows();
        const auto flagged = [&](int row) { return rows->flag(row).symbol == "flag.fill"; };
        // The second pass asks for the early rows again after thousands of others have been made,
        // when their kept cells may have given way.
        for (int pass = 0; pass < 2; ++pass) {
            for (int row = 0; row < rows->rowCount(); ++row)
                QCOMPARE(flagged(row), row % 3 == 0);
        }
        // One flagged row and one plain row are checked together, so the new mark has to replace a
        // flag as well as appear where there was none.
        grid.model->setRowSelection({grid.row(0).id, grid.row(1).id});
        grid.model->markAsChecked(QStringLiteral("Mark as Checked"));
        settle();
        QCOMPARE(rows->flag(0).symbol, QStringLiteral("checkmark"));
        QCOMPARE(rows->flag(1).symbol, QStringLiteral("checkmark"));
        // Rows that were not edited keep their flags, both near the edited ones and at the far
        // end.
        QVERIFY(flagged(3));
        QVERIFY(flagged(5997));
    }

    void contextMenuTargets() {
        Grid grid;
        grid.model->setRowSelection({grid.row(0).id, grid.row(1).id});
        settle();
        // A click inside the selection acts on the whole selection; one outside it, as below, acts
        // on the clicked row alone.
        QCOMPARE(grid.table.contextTargets(grid.cell(1, GridColumn::date)),
                 (QSet<QUuid>{grid.row(0).id, grid.row(1).id}));
        const QSet<QUuid> clicked = grid.table.contextTargets(grid.cell(2, GridColumn::date));
        QCOMPARE(clicked, QSet<QUuid>{grid.row(2).id});
        // A click on no cell gives an invalid index, and so no rows to act on.
        QVERIFY(grid.table.contextTargets({}).isEmpty());

        std::unique_ptr<QMenu> menu = grid.table.contextMenu(clicked);
        QStringList titles;
        for (QAction *action : menu->actions())
            titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(titles, QStringList({"Mark as Checked", "Reverse Sign", "Add Row Below", "-",
                                      "Delete Rows"}));
        // Index 1 is Reverse Sign; separators count as actions too. The clicked row turns from 300
        // to -300, while the rows selected before stay as they were.
        menu->actions().at(1)->trigger();
        QCOMPARE(grid.row(2).cents, -300);
        QCOMPARE(grid.row(0).cents, 100);
        // The selection has moved to the rows the menu acted on.
        QCOMPARE(grid.model->rowSelection(), clicked);
    }

    // Suggestions on, through the on-device model: each control that takes
    // or drops a suggestion reaches the model, and a run shows its text.
    void categorySuggestions() {
        using namespace std::chrono_literals;
        auto ai = std::make_shared<FakeModel>(
            AIAvailability::available(), 4096, 300ms, false, [](const AIRequest &request) {
                QJsonArray items;
                for (qsizetype line = 1; line <= request.prompt.count(u'\n'); ++line)
                    items.append(QJsonObject{{"line", line}, {"category", "Travel"}});
                return AIResult<QString>(FakeModel::json(QJsonObject{{"items", items}}));
            });
        // The model is set for the whole process, so it has to be in place before the grid is made
        // and its rows ask for suggestions.
        OnDeviceAI::setSystemModel(ai);
        // Runs on an early return from a failed check too, so later tests do not inherit the fake.
        // Being declared before the grid, it runs after the grid is gone.
        const auto noModel = qScopeGuard([] { OnDeviceAI::setSystemModel(nullptr); });
        ReviewStatement three = threeRows();
        for (int i = 0; i < 3; ++i)
            three.accounts[0].rows[i].description = QStringLiteral("Zylo %1").arg(i);
        Grid grid({three});
        // A dash stands for no value, here and in the next helper, so an unset field can be
        // compared as text.
        const auto suggestion = [&](int i) { return grid.row(i).suggestedCategory.value_or("-"); };
        const auto category = [&](int i) { return grid.row(i).category.value_or("-"); };
        QToolButton *accept = grid.table.barButtons().at(4);
        QLabel *running = grid.table.suggestingLabel();
        QCOMPARE(running->text(), QStringLiteral("Suggesting categories…"));
        // Waits for the label to appear and then to go. Waiting only for it to be hidden could
        // succeed before the run had begun.
        QTRY_VERIFY(running->isVisible());
        QTRY_VERIFY(!running->isVisible());
        // The three rows go to the model together in one request, not one by one.
        QCOMPARE(ai->requests().size(), 1);
        settle();
        // The column, hidden while it has nothing to show, has to appear for suggestions alone,
        // before any category has been accepted.
        QVERIFY(!grid.table.view()->isColumnHidden(int(GridColumn::category)));
        QVERIFY(accept->isVisible() && accept->isEnabled());

        // The accept control in the first row's cell.
        QTableView *view = grid.table.view();
        // visualRect() measures in the viewport, so the click below is sent to the viewport and
        // not to the view.
        const QRect cell = view->visualRect(grid.cell(0, GridColumn::category));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          CellDelegate::acceptButtonRect(cell).center());
        QCOMPARE(category(0), QStringLiteral("Travel"));
        // Accepting moves the suggestion into the category and leaves none behind, so it cannot be
        // accepted twice.
        QCOMPARE(suggestion(0), QStringLiteral("-"));

        // The context menu on the second row: both entries, and dismissing.
        std::unique_ptr<QMenu> menu = grid.table.contextMenu({grid.row(1).id});
        QStringList titles;
        for (QAction *action : menu->actions())
            titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        // The two category entries are there because this row has a suggestion; the menu in
        // contextMenuTargets, for a row without one, lacks them.
        QCOMPARE(titles, QStringList({"Mark as Checked", "Reverse Sign", "Add Row Below",
                                      "Accept Suggested Categories", "Dismiss Suggested Categories",
                                      "-", "Delete Rows"}));
        menu->actions().at(4)->trigger();
        // Dismissing drops the suggestion without filling in the category.
        QCOMPARE(suggestion(1), QStringLiteral("-"));
        QCOMPARE(category(1), QStringLiteral("-"));
        settle();

        // Accept Categories on the bar, nothing selected: the rest.
        grid.model->setRowSelection({});
        settle();
        QTest::mouseClick(accept, Qt::LeftButton);
        // With no selection the button takes the suggestions that are left, here just the third
        // row's. The dismissed second row must stay without a category.
        QCOMPARE(category(2), QStringLiteral("Travel"));
        QCOMPARE(category(1), QStringLiteral("-"));
        settle();
        // With no suggestion left there is nothing to accept, and the button may show that either
        // by being disabled or by being hidden.
        QVERIFY(!accept->isEnabled() || accept->isHidden());

        // The menu's accept entry takes the clicked row's suggestion.
        grid.undo.undo();
        // One undo brings back the suggestion as well as clearing the category, so there is
        // something to accept again.
        QCOMPARE(suggestion(2), QStringLiteral("Travel"));
        settle();
        menu = grid.table.contextMenu({grid.row(2).id});
        menu->actions().at(3)->trigger();
        QCOMPARE(category(2), QStringLiteral("Travel"));
    }

    void barEnableRules() {
        Grid grid;
        // The buttons are known by position: 0 adds a row, 1 deletes, 3 marks as checked and 4
        // accepts suggested categories. Reordering the bar breaks the tests that use these
        // numbers.
        const QList<QToolButton *> buttons = grid.table.barButtons();
        QVERIFY(buttons.at(0)->isEnabled());
        // These act on selected rows and nothing is selected yet, while adding a row needs no
        // selection.
        for (int i = 1; i <= 3; ++i)
            QVERIFY(!buttons.at(i)->isEnabled());
        QVERIFY(buttons.at(4)->isHidden());
        QCOMPARE(grid.table.toCheckLabel()->text(), QStringLiteral("0 to check"));
        QCOMPARE(buttons.at(1)->toolTip(),
                 QStringLiteral("Deletes the selected rows (Ctrl+Backspace)."));
        QCOMPARE(buttons.at(0)->toolTip(),
                 QStringLiteral("Adds a row below the selected one, for a transaction that wasn’t "
                                "read (Ctrl+Alt+N)."));
        grid.table.view()->selectRow(0);
        settle();
        for (int i = 0; i <= 3; ++i)
            QVERIFY(buttons.at(i)->isEnabled());
        // A balance break makes rows to check.
        grid.model->setBalance(QStringLiteral("9.99"), grid.row(1).id);
        // The rows up to here add up to 1.00 + 2.00 = 3.00, so a printed 9.99 cannot be right and
        // the row needs a check.
        settle();
        QCOMPARE(grid.table.toCheckLabel()->text(), QStringLiteral("1 to check"));
        // A click while a cell is in editing commits the cell first.
        CellEditor *editor = grid.open(0, GridColumn::description);
        editor->setText(QStringLiteral("typed"));
        // The click has to save the open cell before it runs the command. The checks below want
        // both results on the row: the typed text and the mark.
        QTest::mouseClick(buttons.at(3), Qt::LeftButton);
        settle();
        QCOMPARE(grid.model->editingCells(), 0);
        QCOMPARE(grid.row(0).description, QStringLiteral("typed"));
        QVERIFY(grid.row(0).checked);
        // Narrow: icons alone.
        grid.table.resize(300, 300);
        // Read without settle(), since resizing a visible widget delivers its resize event at
        // once.
        QCOMPARE(buttons.at(0)->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }

    // An edit redraws the rows it changed and those whose flag changed with
    // it, wherever they stand, and their flag cells follow; an undo does the
    // same. Which rows those are is worked out here from every row's suspects.
    void anEditRedrawsTheRowsItChangedAndThoseWhoseFlagChanged_data() {
        QTest::addColumn<GridColumn>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("redrawn"); // how many rows, the edited one included
        // The gap it opens matches no row.
        QTest::newRow("an amount breaks its row") << GridColumn::amount << 100 << "-5.00" << 1;
        // The rows before and after a printed balance both depend on it: row 50 no longer reaches
        // 1.00, and row 51 no longer follows from it.
        QTest::newRow("a balance breaks its row and the next")
            << GridColumn::balance << 50 << "1.00" << 2;
        // A gap of 0.94, which leaving out the row of -0.94 or reversing the
        // row of -0.47 would close.
        QTest::newRow("the gap matches other rows") << GridColumn::amount << 100 << "-1.95" << 3;
    }
    // Row r starts with an amount of -(r + 1) cents, so row 100 holds -1.01. Typing -5.00 opens a
    // gap of 3.99, which no row matches, whole or doubled. Typing -1.95 opens 0.94: row 93 holds
    // -0.94, and reversing the -0.47 of row 46 shifts the sum by the same 0.94, so three rows
    // change.
    void anEditRedrawsTheRowsItChangedAndThoseWhoseFlagChanged() {
        QFETCH(GridColumn, column);
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(int, redrawn);
        QList<RowSpec> specs;
        qint64 balance = 100000;
        // Each row prints its own running balance: 99999 after the first, 99997 after the second.
        // After the loop the variable holds the last one, 88675, which serves as the closing
        // balance.
        for (int i = 1; i <= 150; ++i)
            specs.append({-i, balance -= i});
        Grid g({statement({account(false, 100000, balance, specs)})});
        RowTableModel *rows = g.table.rows();
        // Made after the grid has settled, so the signals of the first fill are not counted as
        // redraws.
        QSignalSpy changes(rows, &QAbstractItemModel::dataChanged);
        const auto drawn = [&] {
            QSet<int> drawn;
            for (const QList<QVariant> &change : std::as_const(changes)) {
                const auto from = change.at(0).value<QModelIndex>();
                const auto to = change.at(1).value<QModelIndex>();
                // A redraw has to cover the row from its first column to its last. Otherwise the
                // set returned holds -1, which is no row and so matches no expected set.
                if (from.column() != 0 || to.column() != gridColumnCount - 1)
                    return QSet<int>{-1};
                for (int r = from.row(); r <= to.row(); ++r)
                    drawn.insert(r);
            }
            // Emptied after each reading, so the undo is judged by its own signals.
            changes.clear();
            return drawn;
        };
        // Works the flag out afresh from the account, so a stale cell kept by the grid cannot
        // agree with it by accident.
        const auto flagText = [](const ReviewAccount &account, int r) {
            const ReviewRow &at = account.rows.at(r);
            return FlagCell::of(at, account.suspects().value(at.id)).toolTip();
        };
        // Compares row by row at the same positions, which holds because an edit neither adds nor
        // moves rows. A row counts as changed if its own data differs or its suspects do; a row
        // without suspects gives an empty list.
        const auto differing = [](const ReviewAccount &a, const ReviewAccount &b) {
            QSet<int> differ;
            const QHash<QUuid, QList<Suspect>> was = a.suspects(), now = b.suspects();
            for (int r = 0; r < a.rows.size(); ++r)
                if (!(a.rows.at(r) == b.rows.at(r)) ||
                    was.value(a.rows.at(r).id) != now.value(a.rows.at(r).id))
                    differ.insert(r);
            return differ;
        };

        const ReviewAccount before = *g.model->account();
        // Goes straight to the table's model, without an editor. The result has to say that the
        // text was accepted.
        QVERIFY(rows->commit(g.row(row).id, column, typed));
        settle();
        const ReviewAccount after = *g.model->account();
        const QSet<int> expected = differing(before, after);
        // Ties the computed set to the number the case promises, so a change in how suspects are
        // found cannot quietly turn it into a different case.
        QCOMPARE(expected.size(), redrawn);
        QCOMPARE(drawn(), expected);
        for (const int r : expected)
            QCOMPARE(rows->flag(r).toolTip(), flagText(after, r));
        g.undo.undo();
        settle();
        // The undo must redraw the same rows, including those whose data never changed but whose
        // flag did.
        QCOMPARE(drawn(), expected);
        for (const int r : expected)
            QCOMPARE(rows->flag(r).toolTip(), flagText(before, r));
    }

    void columnsFollowTheRows() {
        Grid grid;
        QTableView *view = grid.table.view();
        const int balance = int(GridColumn::balance);
        QVERIFY(!view->isColumnHidden(balance));
        QVERIFY(view->isColumnHidden(int(GridColumn::category)));
        // The second row holds the only printed balance, so clearing it leaves the column with
        // nothing to show.
        grid.model->setBalance(QString(), grid.row(1).id);
        settle();
        QVERIFY(view->isColumnHidden(balance));
        grid.undo.undo();
        settle();
        QVERIFY(!view->isColumnHidden(balance));
        // One row with a category is enough to bring the column back for the whole grid.
        grid.model->setCategory(QStringLiteral("Fuel"), grid.row(0).id);
        settle();
        QVERIFY(!view->isColumnHidden(int(GridColumn::category)));
        QCOMPARE(
            grid.table.rows()->headerData(int(GridColumn::amount), Qt::Horizontal, Qt::DisplayRole),
            QVariant(QStringLiteral("Amount")));
        const int bank = view->horizontalHeader()->sectionSize(int(GridColumn::amount));
        // The column has room for an amount in the thousands, though the rows here hold no more
        // than 3.00.
        QVERIFY(bank > view->fontMetrics().horizontalAdvance(QStringLiteral("-9,999.99")));

        // A card's longer title widens the column to hold it.
        Grid card({statement({account(true, 0, 0, {{-5, {}}})})});
        // The title is taken from the model, and the column's width is then measured in the
        // header's own font, which may differ from that of the cells.
        const QString title =
            card.table.rows()
                ->headerData(int(GridColumn::amount), Qt::Horizontal, Qt::DisplayRole)
                .toString();
        QCOMPARE(title, QStringLiteral("Amount (charges −)"));
        QHeaderView *header = card.table.view()->horizontalHeader();
        QVERIFY(header->sectionSize(int(GridColumn::amount)) >
                header->fontMetrics().horizontalAdvance(title));
    }

    void accessibleTexts_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("suggestion");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("text");
        const int name = Qt::AccessibleTextRole;
        const int description = Qt::AccessibleDescriptionRole;
        const int page = int(GridColumn::page);
        const int category = int(GridColumn::category);
        QTest::newRow("page") << 2 << "" << page << name << "Page 2";
        // Page 0 marks a row that was not read from any page.
        QTest::newRow("added by hand") << 0 << "" << page << name << "Added by hand";
        // The description role names the column while the name role gives the value, so the same
        // cell answers Amount to one and 1.00, from its 100 cents, to the other.
        QTest::newRow("amount") << 1 << "" << int(GridColumn::amount) << description << "Amount";
        QTest::newRow("amount value") << 1 << "" << int(GridColumn::amount) << name << "1.00";
        QTest::newRow("suggested")
            << 1 << "Groceries" << category << name << "Suggested: Groceries";
        QTest::newRow("accept") << 1 << "Groceries" << category << description
                                << "Accept “Groceries”";
        // A row with nothing to flag has no text here, so a screen reader is not told of an empty
        // mark.
        QTest::newRow("plain flag hidden") << 1 << "" << int(GridColumn::flag) << name << "";
    }
    void accessibleTexts() {
        QFETCH(int, page);
        QFETCH(QString, suggestion);
        QFETCH(int, column);
        QFETCH(int, role);
        QFETCH(QString, text);
        ReviewStatement s = threeRows();
        s.accounts[0].rows[0].page = page;
        // The field is optional, and a suggestion of empty text would not be the same as none, so
        // it stays unset in those cases.
        if (!suggestion.isEmpty())
            s.accounts[0].rows[0].suggestedCategory = suggestion;
        Grid grid({s});
        QCOMPARE(grid.cell(0, GridColumn(column)).data(role).toString(), text);
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included below it.
TAMBERLODE_TEST(RowTableTest)
#include "RowTableTest.moc"
