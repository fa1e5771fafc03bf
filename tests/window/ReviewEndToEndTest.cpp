/*
 * Drives the statement list and the row grid side by side over one shared model, with the sample
 * statements written to a temporary folder and opened as files. For each statement that shows a
 * grid, it makes an edit and a deletion through the widgets, and takes them back through the
 * fixture's undo stack. settle() comes between a change and the comparison of widgets with model.
 * Each round ends undone, so the closing loop starts from statements as they were read.
 */
#include "TamberlodeApp/window/CellDelegate.h"
#include "TamberlodeApp/window/RowTable.h"
#include "TamberlodeApp/window/RowTableModel.h"
#include "TamberlodeApp/window/StatementList.h"
#include "TamberlodeApp/window/StatementListModel.h"
#include "TamberlodeApp/window/StatementView.h"
#include "TamberlodeKit/reading/SampleStatement.h"
#include "tests/TestRegistry.h"
#include "tests/window/GridFixture.h"

#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

using namespace tamberlode;
using namespace tamberlode::fixtures;

namespace {

// The grid and the list say what the model holds.
void verifyConsistent(const AppModel &model, const StatementList &list, const StatementView &view) {
    // The optional is checked before it is dereferenced below, so this needs a selected statement.
    const std::optional<ReviewStatement> selected = model.selected();
    QVERIFY(selected);
    // Comparing the counts first keeps at(i) below in range: a mismatch returns before the loop
    // starts.
    QCOMPARE(view.rowTable()->rows()->rowCount(), int(model.visibleRows().size()));
    for (int i = 0; i < view.rowTable()->rows()->rowCount(); ++i)
        QCOMPARE(view.rowTable()->rows()->row(i), model.visibleRows().at(i));
    // The line is looked up by the statement's id, so the check does not depend on the order of
    // the list.
    const int line = list.lines()->rowOf(selected->id);
    QCOMPARE(list.lines()->index(line).data(StatementListModel::StatusTextRole).toString(),
             StatementStatus::of(*selected).text);
    // A count left over from an editor that has closed would show here.
    QCOMPARE(model.editingCells(), 0);
}

} // namespace

class ReviewEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void everySample() {
        QTemporaryDir dir;
        QList<QUrl> files;
        for (SampleStatement sample : allSampleStatements()) {
            // The result is a variant that holds the file's path on success; any other alternative
            // fails the test here.
            const auto written = write(sample, dir.path());
            QVERIFY(std::holds_alternative<QString>(written));
            files.append(QUrl::fromLocalFile(std::get<QString>(written)));
        }
        // Starts with no statements, so the ones checked below have come in through open().
        ModelFixture fixture({});
        AppModel &model = *fixture.model;
        // Declared after the fixture, so the window and the two widgets it owns are destroyed
        // before the model they point to.
        QSplitter window;
        auto *list = new StatementList(&model, &window);
        auto *view = new StatementView(&model, &window);
        window.addWidget(list);
        window.addWidget(view);
        window.resize(1440, 900);
        window.show();
        model.open(files);
        QTRY_COMPARE(model.statements().size(), files.size());
        QTRY_VERIFY(model.reading().isEmpty());
        settle();

        for (const ReviewStatement &statement : model.statements()) {
            model.setSelectedID(statement.id);
            settle();
            verifyConsistent(model, *list, *view);
            // A statement without a grid has had its consistency check above, but has no cells to
            // edit.
            if (!view->showsGrid())
                continue;
            RowTable *table = view->rowTable();
            // A copy, which the edits below leave alone, so the undone account can be compared
            // with it.
            const ReviewAccount before = *model.account();

            // Edit an amount in its cell, then undo it.
            table->view()->setFocus();
            table->view()->edit(table->rows()->index(0, int(GridColumn::amount)));
            CellEditor *editor = table->delegate()->openEditor();
            QVERIFY(editor);
            editor->setText(QStringLiteral("12,345.67"));
            QTest::keyClick(editor, Qt::Key_Return);
            settle();
            // 12,345.67 is stored as 1234567 cents, so the grouping comma has to be accepted.
            QCOMPARE(model.account()->rows.at(0).cents, 1234567);
            verifyConsistent(model, *list, *view);
            fixture.undo.undo();
            settle();
            QCOMPARE(*model.account(), before);
            verifyConsistent(model, *list, *view);

            // Delete two rows from the bar, then bring them back.
            table->view()->selectRow(0);
            // Select adds to the row already selected, and Rows widens the single index in column
            // 0 to its whole row.
            table->view()->selectionModel()->select(table->rows()->index(1, 0),
                                                    QItemSelectionModel::Select |
                                                        QItemSelectionModel::Rows);
            QCOMPARE(model.rowSelection().size(), 2);
            settle();
            table->barButtons().at(1)->click();
            settle();
            QCOMPARE(model.account()->rows.size(), before.rows.size() - 2);
            verifyConsistent(model, *list, *view);
            fixture.undo.undo();
            settle();
            QCOMPARE(model.account()->rows, before.rows);
            verifyConsistent(model, *list, *view);
            // The redone deletion is checked too, then undone again so that the next statement
            // starts from a clean round.
            fixture.undo.redo();
            settle();
            verifyConsistent(model, *list, *view);
            fixture.undo.undo();
            settle();
        }
        // Closing every statement leaves nothing selected and nothing shown.
        while (!model.statements().isEmpty())
            model.closeStatement(model.statements().first().id);
        settle();
        QCOMPARE(list->lines()->rowCount(), 0);
    }
};

TAMBERLODE_TEST(ReviewEndToEndTest)
#include "ReviewEndToEndTest.moc"
