/*
 * Checks that the statement list and the window's model stay in step in both directions. The tests
 * build a ModelFixture from hand-made statements, put a StatementList on its model, then act
 * through the view, a menu or the model and read the outcome from the other side. Where the list
 * is read after a model change, settle() comes first so that the list can catch up. Lines follow
 * the order of the statements, and a file still being read comes after them. Two tests look at
 * painted pixels instead, to check the focus mark.
 */
#include "TamberlodeApp/window/StatementList.h"
#include "TamberlodeApp/window/Contrast.h"
#include "TamberlodeApp/window/StatementListModel.h"
#include "tests/TestRegistry.h"
#include "tests/window/GridFixture.h"

#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QPainter>

using namespace tamberlode;
using namespace tamberlode::fixtures;

class StatementListTest : public QObject {
    Q_OBJECT

private slots:
    void linesAndSelection() {
        ReviewStatement first = statement({balanced()});
        // Amounts are in hundredths. Opening 0 plus one row of 50 gives 50 and not the closing
        // 100, so this statement starts out not balancing.
        ReviewStatement second = statement({account(false, 0, 100, {{50, {}}})});
        second.name = QStringLiteral("April");
        ModelFixture fixture({first, second});
        StatementList list(fixture.model.get());
        list.show();
        settle();
        StatementListModel *lines = list.lines();
        QCOMPARE(lines->rowCount(), 2);
        QCOMPARE(lines->index(0).data(StatementListModel::StatusTextRole).toString(),
                 QStringLiteral("2 rows · balances"));
        QCOMPARE(lines->index(1).data(StatementListModel::SymbolRole).toString(),
                 QStringLiteral("exclamationmark.triangle.fill"));
        QCOMPARE(lines->index(1).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("April, 1 row · doesn’t balance"));
        // No test step has selected anything yet: the first statement starts out selected and the
        // view has to show it.
        QCOMPARE(list.view()->selectionModel()->selectedIndexes(),
                 QModelIndexList{lines->index(0)});

        // Making a line current in the view must reach the model, which keeps the selection as a
        // statement id and not as a line number.
        list.view()->setCurrentIndex(lines->index(1));
        QCOMPARE(fixture.model->selectedID(), second.id);
        // An edit shows in the status line at once, the line itself staying put.
        fixture.model->setOpening(QStringLiteral("0.50"));
        // The typed 0.50 counts as 50, and 50 + 50 meets the closing 100, so the same line now has
        // to say that it balances.
        settle();
        QCOMPARE(lines->index(1).data(StatementListModel::StatusTextRole).toString(),
                 QStringLiteral("1 row · balances"));
        QCOMPARE(list.view()->selectionModel()->selectedIndexes(),
                 QModelIndexList{lines->index(1)});
    }

    void closeStatementFromTheClickedLine() {
        ReviewStatement first = statement({balanced()});
        ReviewStatement second = statement({balanced()});
        ModelFixture fixture({first, second});
        StatementList list(fixture.model.get());
        settle();
        QCOMPARE(fixture.model->selectedID(), first.id);
        // The menu is asked for the second line while the first is selected, so closing has to go
        // by the index passed in. The caller owns the menu and must keep it alive until its action
        // has run.
        std::unique_ptr<QMenu> menu = list.contextMenu(list.lines()->index(1));
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Close Statement"));
        menu->actions().first()->trigger();
        QCOMPARE(fixture.model->statements().size(), 1);
        QCOMPARE(fixture.model->statements().first().id, first.id);
    }

    // A right click acts on its line and leaves the selection alone, also
    // when the clicked statement closes.
    void rightClickClosesAnotherStatementKeepingTheSelection() {
        ReviewStatement first = statement({balanced()});
        ReviewStatement viewed = statement({balanced()});
        ReviewStatement other = statement({balanced()});
        ModelFixture fixture({first, viewed, other});
        // Selected before the list exists, so the list has to pick up a selection already in the
        // model. The viewed line lies between the other two, at index 1.
        fixture.model->setSelectedID(viewed.id);
        StatementList list(fixture.model.get());
        list.resize(240, 300);
        list.show();
        // The click below needs a native window and a line laid out at its final place.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        settle();

        const QRect line = list.view()->visualRect(list.lines()->index(2));
        const QPoint at = list.view()->viewport()->mapTo(&list, line.center());
        // The click goes to the window and not to the viewport, so it takes the route of a real
        // one: Qt makes the context menu event at window level, and a mouse event sent straight to
        // a widget would bring no menu. The position is therefore in the list's coordinates.
        QTest::mouseClick(list.windowHandle(), Qt::RightButton, {}, at);
        settle();
        QCOMPARE(fixture.model->selectedID(), viewed.id);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 1);
        // trigger() runs the action but leaves the popup open, hence the close() after it.
        menu->actions().first()->trigger();
        menu->close();
        settle();
        QCOMPARE(fixture.model->statements().size(), 2);
        QCOMPARE(fixture.model->selectedID(), viewed.id);
        // Closing index 2 leaves the viewed statement at index 1, so both its id and its line are
        // unchanged.
        QCOMPARE(list.view()->selectionModel()->selectedIndexes(),
                 QModelIndexList{list.lines()->index(1)});
    }

    // The focus box is for a keyboard user on the selected line; the current
    // line the view keeps after a click elsewhere gets none.
    void focusBoxOnlyOnTheSelectedLine_data() {
        QTest::addColumn<bool>("selected");
        QTest::newRow("selected") << true;
        QTest::newRow("not selected") << false;
    }
    void focusBoxOnlyOnTheSelectedLine() {
        QFETCH(bool, selected);
        ModelFixture fixture({statement({balanced()})});
        StatementList list(fixture.model.get());
        const auto paint = [&](QStyle::State state) {
            QStyleOptionViewItem option;
            option.initFrom(list.view());
            option.widget = list.view();
            option.rect = QRect(0, 0, 220, 44);
            // State_KeyboardFocusChange tells the delegate that focus is being moved by keyboard.
            // It is set with and without focus, so it can't itself make the images differ.
            option.state = state | QStyle::State_Enabled | QStyle::State_Active |
                           QStyle::State_KeyboardFocusChange |
                           (selected ? QStyle::State_Selected : QStyle::State_None);
            // A new QImage holds undefined pixels; without the fill two equal paintings could
            // compare as different.
            QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            list.view()->itemDelegate()->paint(&painter, option, list.lines()->index(0));
            return image;
        };
        // Selected, the two images must differ; not selected, they must be identical.
        QCOMPARE(paint(QStyle::State_HasFocus) != paint(QStyle::State_None), selected);
    }

    // On the selected line the focus mark stands out from the selection by
    // at least 3:1, as a control's outline should.
    void focusMarkStandsOutOnTheSelection() {
        ModelFixture fixture({statement({balanced()})});
        StatementList list(fixture.model.get());
        list.resize(240, 300);
        list.show();
        list.activateWindow();
        // Keyboard focus goes to the active window, so setFocus() below would have no visible
        // effect without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&list));
        fixture.model->setSelectedID(fixture.model->statements().at(0).id);
        settle();
        // The Tab reason marks the focus as coming from the keyboard, the case in which the mark
        // is meant to show.
        list.view()->setFocus(Qt::TabFocusReason);
        const QRect line = list.view()->visualRect(list.lines()->index(0));
        const QImage image = list.view()->viewport()->grab(line).toImage();
        // The selection, deepened where the accent is light, under the line's end.
        const QColor selection = image.pixelColor(line.width() - 12, line.height() / 2);
        // The selection must itself stand out from the list's background, or the ratios below
        // would be measured against a colour that is hard to see.
        QVERIFY(contrastRatio(selection, list.view()->palette().color(QPalette::Base)) >= 3);
        // The middle of the left, top, right and bottom edges, on the outermost pixels, so a mark
        // missing on one side fails too.
        for (const QPoint at : {QPoint(0, line.height() / 2), QPoint(line.width() / 2, 0),
                                QPoint(line.width() - 1, line.height() / 2),
                                QPoint(line.width() / 2, line.height() - 1)}) {
            const double ratio = contrastRatio(image.pixelColor(at), selection);
            QVERIFY2(ratio >= 3, qPrintable(QString::number(ratio)));
        }
    }

    void readingLinesCannotBeSelected() {
        ModelFixture fixture({statement({balanced()})});
        StatementList list(fixture.model.get());
        QTemporaryDir dir;
        QFile pdf(dir.filePath(QStringLiteral("Being Read.pdf")));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        // The content can't be read as a PDF, so the reading ends without adding a statement,
        // which the last check relies on.
        pdf.write("not really a pdf");
        pdf.close();
        fixture.model->open({QUrl::fromLocalFile(pdf.fileName())});
        // Checked before events run again: open() must list the file at once, by its name without
        // the ending.
        QCOMPARE(fixture.model->reading(), QStringList{QStringLiteral("Being Read")});
        settle();
        const QModelIndex reading = list.lines()->index(1);
        QCOMPARE(reading.data().toString(), QStringLiteral("Being Read"));
        QCOMPARE(reading.data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Reading Being Read"));
        QVERIFY(!(reading.flags() & Qt::ItemIsSelectable));
        QVERIFY(!list.contextMenu(reading));
        QVERIFY(list.view()->indexWidget(reading));
        // Moving the current index to the reading line, as arrow keys could, must leave both the
        // selection in the view and the statement in the model as they were.
        list.view()->setCurrentIndex(reading);
        QVERIFY(!list.view()->selectionModel()->isSelected(reading));
        QVERIFY(list.view()->selectionModel()->isSelected(list.lines()->index(0)));
        QCOMPARE(fixture.model->selectedID(), fixture.model->statements().first().id);
        // Reading ends at some later time, so this keeps handling events until the list of names
        // is empty or the wait times out.
        QTRY_VERIFY(fixture.model->reading().isEmpty());
        settle();
        QCOMPARE(list.lines()->rowCount(), 1);
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc output has to be included after the class, as
// below.
TAMBERLODE_TEST(StatementListTest)
#include "StatementListTest.moc"
