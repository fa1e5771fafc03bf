/*
 * Drives a real main window over an AppModel and checks both directions: state set in the model
 * must appear in the toolbar, title, detail pane and alerts, while drops and button clicks on the
 * window must change the model. Most slots take the pair from a fresh WindowFixture; those about
 * the saved frame build their windows by hand over temporary settings. The window may follow the
 * model only after a turn of the event loop, so the tests wait or process events before they look.
 * A sample PDF written once at the start serves the tests that read a file.
 */
#include "MainWindowFixture.h"
#include "TamberlodeApp/window/AccountButton.h"
#include "TamberlodeApp/window/HeaderTexts.h"
#include "TamberlodeApp/window/MainToolbar.h"
#include "TamberlodeApp/window/PagePreview.h"
#include "TamberlodeApp/window/RowTable.h"
#include "TamberlodeApp/window/StatementView.h"
#include "TamberlodeApp/window/SymbolIcons.h"
#include "TamberlodeKit/reading/SampleStatement.h"
#include "tests/TestRegistry.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::fixtures;

class MainWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir samples;
    // Lies inside the samples folder, so the path is good only as long as this object keeps that
    // folder.
    QString samplePdf;

    // Finds a button by its exact caption, so curly apostrophes must match too. The result is null
    // if no caption fits or the button found is no QPushButton.
    static QPushButton *button(QMessageBox *box, const QString &text) {
        for (QAbstractButton *b : box->buttons())
            if (b->text() == text)
                return qobject_cast<QPushButton *>(b);
        return nullptr;
    }

private slots:
    void initTestCase() {
        const auto written = write(SampleStatement::checking, samples.path());
        // The result holds a string, the path, only on success. Checking this first keeps std::get
        // below from throwing, and a failure here stops the whole test class.
        QVERIFY(std::holds_alternative<QString>(written));
        samplePdf = std::get<QString>(written);
    }

    // Row counts of the open statements; -1 stands for a file being read.
    void toolbar_data() {
        QTest::addColumn<QList<int>>("open");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("help");
        QTest::addColumn<bool>("enabled");
        const QString one = "Export to CSV, QuickBooks, Xero or OFX.";
        const QString all = "Export all open statements to CSV, QuickBooks, Xero or OFX "
                            "(Ctrl+Shift+E).";
        QTest::newRow("none") << QList<int>{} << "Export…"
                              << "square.and.arrow.up" << one << false;
        // A file still being read is not yet an open statement, so this row expects the same as no
        // statement at all.
        QTest::newRow("reading") << QList<int>{-1} << "Export…"
                                 << "square.and.arrow.up" << one << false;
        QTest::newRow("one empty") << QList<int>{0} << "Export…"
                                   << "square.and.arrow.up" << one << false;
        QTest::newRow("one with rows") << QList<int>{3} << "Export…"
                                       << "square.and.arrow.up" << one << true;
        // The number of statements picks the wording and the symbol, and the rows decide whether
        // the action is enabled. With 0 and 2 rows the text is already the plural one, and the
        // single statement with rows is enough to enable it.
        QTest::newRow("two, one with rows") << QList<int>{0, 2} << "Export All…"
                                            << "square.and.arrow.up.on.square" << all << true;
        QTest::newRow("two empty") << QList<int>{0, 0} << "Export All…"
                                   << "square.and.arrow.up.on.square" << all << false;
    }
    void toolbar() {
        QFETCH(QList<int>, open);
        QFETCH(QString, label);
        QFETCH(QString, symbol);
        QFETCH(QString, help);
        QFETCH(bool, enabled);
        WindowFixture f;
        QList<ReviewStatement> statements;
        for (int rows : open) {
            // Statements are named by their position, so {0, 2} gives "0" and "1". A negative
            // entry starts a real read and adds nothing to the list.
            if (rows < 0)
                f.model.open({QUrl::fromLocalFile(samplePdf)});
            else
                statements.append(statementWithRows(QString::number(statements.size()), rows));
        }
        f.model.setStatements(statements);
        // Gives the window a turn to catch up without waiting for a read to finish, as the
        // "reading" row needs the read still under way.
        QTest::qWait(0);

        const QAction *openAction = f.window->toolbar().open();
        QCOMPARE(openAction->text(), "Open Statements…");
        QCOMPARE(openAction->property("symbol").toString(), "doc.badge.plus");
        QCOMPARE(openAction->toolTip(), "Open statement PDFs or a folder of them (Ctrl+O). You "
                                        "can also drop them on the window.");
        QVERIFY(openAction->isEnabled());

        const QAction *exportAction = f.window->toolbar().exportAction();
        QCOMPARE(exportAction->text(), label);
        QCOMPARE(exportAction->property("symbol").toString(), symbol);
        QCOMPARE(exportAction->toolTip(), help);
        QCOMPARE(exportAction->isEnabled(), enabled);
        // A symbol without a theme icon name would pass the property check above, so the mapping
        // is checked as well.
        QVERIFY(!themeIconName(symbol).isEmpty());
        // Waits out a read started above, so that none is still running when the fixture is
        // destroyed.
        QVERIFY(readsFinish(f.model));
    }

    void detailAndTitle() {
        WindowFixture f;
        QCOMPARE(f.window->detail(), MainWindow::Detail::emptyState);
        QCOMPARE(f.window->windowTitle(), "Tamberlode");

        f.model.open({QUrl::fromLocalFile(samplePdf)});
        QTest::qWait(0);
        QCOMPARE(f.window->detail(), MainWindow::Detail::reading);
        QVERIFY(readsFinish(f.model));
        // Nothing here selects the statement: the finished read has to do that for its page to
        // appear.
        QTRY_COMPARE(f.window->detail(), MainWindow::Detail::statement);
        QCOMPARE(f.window->windowTitle(), "Riverbend Checking March 2026");

        // A null ID clears the selection while the statement stays open, so the window asks for a
        // choice instead of going back to the empty state.
        f.model.setSelectedID(QUuid());
        QTRY_COMPARE(f.window->detail(), MainWindow::Detail::selectPrompt);
        QCOMPARE(f.window->windowTitle(), "Tamberlode");
        auto *detail = f.window->findChild<QStackedWidget *>("detail");
        // The cast gives null if another page is on top, which the next check catches before the
        // text is read.
        auto *prompt = qobject_cast<QLabel *>(detail->currentWidget());
        QVERIFY(prompt);
        QCOMPARE(prompt->text(), "Select a statement");
    }

    void dropsOpenLocalFilesOnly() {
        WindowFixture f;
        QSignalSpy targeted(f.window.get(), &MainWindow::dropTargetedChanged);
        QMimeData data;
        // One usable file and one web link travel together: the file must be read and the link
        // passed over without an error.
        data.setUrls({QUrl::fromLocalFile(samplePdf), QUrl("https://bank.example/s.pdf")});
        const QPoint at(100, 100);

        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.window.get(), &enter);
        QVERIFY(enter.isAccepted());
        QVERIFY(f.window->dropTargeted());
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(f.window.get(), &leave);
        QVERIFY(!f.window->dropTargeted());
        // One change for entering and one for leaving. The count is taken before the next drag
        // adds more.
        QCOMPARE(targeted.size(), 2);

        // The leave event ended the first drag, so a drop needs a new enter before it.
        QCoreApplication::sendEvent(f.window.get(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.window.get(), &drop);
        QVERIFY(drop.isAccepted());
        // Qt sends no leave event after a drop, so the drop itself has to clear the highlight.
        QVERIFY(!f.window->dropTargeted());
        // Checked straight after the drop, before the event loop can deliver the finished read and
        // empty this list.
        QCOMPARE(f.model.reading(), QStringList{"Riverbend Checking March 2026"});
        QVERIFY(readsFinish(f.model));
        QCOMPARE(f.model.statements().size(), 1);
        QCOMPARE(f.model.errorMessage(), std::nullopt);
    }

    void aDroppedLinkIsNotAFile() {
        WindowFixture f;
        QMimeData data;
        data.setUrls({QUrl("https://bank.example/s.pdf")});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(f.window.get(), &enter);
        // Any drag with URLs is let in at this stage, even one holding only a link. The refusal
        // comes with the drop, where the user can be told why.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.window.get(), &drop);
        QVERIFY(drop.isAccepted());
        QVERIFY(f.model.reading().isEmpty());
        QCOMPARE(f.model.errorMessage(), "That isn’t a PDF. Drop statements saved as PDFs.");
    }

    void textIsNotDropped() {
        WindowFixture f;
        QMimeData data;
        data.setText("March");
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(f.window.get(), &enter);
        // Without URLs the drag is turned away on entry, so the window never lights up for it.
        QVERIFY(!enter.isAccepted());
        QVERIFY(!f.window->dropTargeted());
    }

    void errorAlert() {
        WindowFixture f;
        f.window->show();
        // The tags check that the message reaches the alert as it was written, neither stripped
        // nor escaped.
        f.model.setErrorMessage(QStringLiteral("The first <b>error</b>."));
        QTRY_VERIFY(f.window->errorAlert() && f.window->errorAlert()->isVisible());
        QMessageBox *alert = f.window->errorAlert();
        QCOMPARE(alert->text(), "Couldn’t Do That");
        QCOMPARE(alert->informativeText(), "The first <b>error</b>.");
        QCOMPARE(alert->windowModality(), Qt::WindowModal);

        // A later error replaces the text in the same alert.
        f.model.setErrorMessage(QStringLiteral("The second."));
        QTRY_COMPARE(alert->informativeText(), "The second.");
        // Comparing the pointers shows that the open alert was reused and no second one was
        // stacked on it.
        QCOMPARE(f.window->errorAlert(), alert);

        button(alert, "OK")->click();
        // The click clears the model's error at once, while the alert itself may take a moment to
        // go, hence the wait only on the next check.
        QCOMPARE(f.model.errorMessage(), std::nullopt);
        QTRY_VERIFY(!f.window->errorAlert());
    }

    void confirmAlert() {
        WindowFixture f;
        f.window->show();
        ReviewStatement statement = readyStatement("March");
        // The closing balance is moved by 500 cents, so the rows no longer add up to it and the
        // account counts as unbalanced.
        statement.accounts[0].closing = *statement.accounts[0].closing + 500; // a gap
        f.model.setStatements({statement});
        // The model's copy of the statement keeps the same ID, so this one can name the account
        // there.
        const QUuid account = statement.accounts[0].id;

        f.model.setConfirmAccount(account);
        QTRY_VERIFY(f.window->confirmAlert() && f.window->confirmAlert()->isVisible());
        QMessageBox *alert = f.window->confirmAlert();
        QCOMPARE(alert->text(), "Export a statement that doesn’t balance?");
        QCOMPARE(alert->informativeText(),
                 "Compare the highlighted rows with the page first. Tamberlode converts what "
                 "your statement says; it can’t tell which figure is right. If you edit the rows "
                 "again, it asks again.");
        button(alert, "I’ve Checked It")->click();
        // Accepting does two things: it settles the account and takes back the question, which
        // closes the alert.
        QVERIFY(f.model.statements()[0].accounts[0].settled());
        QVERIFY(f.model.confirmAccount().isNull());
        QTRY_VERIFY(!f.window->confirmAlert());

        // Cleared by other code before the click lands: nothing is accepted.
        f.model.confirmBalance(account, false);
        // The acceptance from the first half was withdrawn just before, so the account is
        // unsettled again and the final check means something.
        f.model.setConfirmAccount(account);
        QTRY_VERIFY(f.window->confirmAlert());
        // No events run between this line and the click, so the alert is still there while the
        // model has already dropped its question. The click must then go by the model and not by
        // the alert.
        f.model.setConfirmAccount(QUuid());
        button(f.window->confirmAlert(), "I’ve Checked It")->click();
        QVERIFY(!f.model.statements()[0].accounts[0].settled());
        QVERIFY(f.model.confirmAccount().isNull());
    }

    void confirmAlertWithoutLikelyRows() {
        WindowFixture f;
        f.window->show();
        ReviewStatement statement = readyStatement("March");
        statement.accounts[0].closing.reset(); // unchecked: nothing points at a row
        f.model.setStatements({statement});
        f.model.setConfirmAccount(statement.accounts[0].id);
        QTRY_VERIFY(f.window->confirmAlert());
        // With no suspect row the text must not speak of highlighted rows, as it does in the test
        // before.
        QVERIFY(f.window->confirmAlert()->informativeText().startsWith(
            "Compare the rows with the page first. Tamberlode converts"));
        // Cancel takes back the question just as accepting does, but leaves the account unsettled.
        button(f.window->confirmAlert(), "Cancel")->click();
        QVERIFY(f.model.confirmAccount().isNull());
        QVERIFY(!f.model.statements()[0].accounts[0].settled());
    }

    void theFrameIsKept() {
        TemporarySettings settings;
        {
            // The first window and its model end with this scope, so the second pair can learn the
            // size only from the settings, which outlive both.
            AppModel model(true);
            MainWindow window(model, false);
            QCOMPARE(window.minimumSize(), MainWindow::minimumFrame);
            window.show();
            window.resize(1100, 750); // within the offscreen screen's 800 high
            QVERIFY(window.close());
        }
        AppModel model(true);
        MainWindow window(model, false);
        // The window is never shown, so the saved size must already be in place when the
        // constructor returns.
        QCOMPARE(window.size(), QSize(1100, 750));
    }

    // The account picker, drawn above the grid, comes before it in the Tab
    // order, also after the statement changed its accounts.
    void tabReachesTheAccountPickerBeforeTheGrid() {
        WindowFixture f;
        ReviewStatement statement = statementWithRows(QStringLiteral("March"), 3);
        statement.accounts.append(balancedAccount({-100}));
        // Starting with a single account means the two buttons are made after the grid exists.
        // Qt's default Tab order follows creation, so without an explicit order they would come
        // after it.
        f.model.setStatements({statementWithRows(QStringLiteral("Single"), 2)});
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        f.model.setStatements({statement});
        auto *view = f.window->findChild<StatementView *>();
        QTRY_VERIFY(view->isVisible() && view->findChildren<AccountButton *>().size() == 2);
        QList<QWidget *> chain;
        // The focus chain is a ring, so the walk ends when it is back at the window. Only visible
        // widgets that Tab can reach are kept.
        for (QWidget *w = f.window->nextInFocusChain(); w != f.window.get();
             w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible())
                chain.append(w);
        const qsizetype picker = chain.indexOf(view->findChildren<AccountButton *>().first());
        // A widget that is not in the chain gives -1, which would pass for "before the grid" in
        // the next check.
        QVERIFY(picker >= 0);
        QVERIFY(picker < chain.indexOf(static_cast<QWidget *>(view->rowTable()->view())));
    }

    // Dragging the divider between the grid and the preview, then making the
    // window smaller, leaves the grid and the preview filling the pane, the
    // preview at its width for the pane and the grid taking the rest.
    void gridAndPreviewFillThePaneAfterADragAndAResize() {
        WindowFixture f;
        f.model.setStatements({statementWithRows(QStringLiteral("March"), 30)});
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        f.window->resize(1400, 850);
        auto *view = f.window->findChild<StatementView *>();
        QTRY_VERIFY(view->isVisible());
        // A QSplitter becomes the parent of the widgets put in it, so the preview leads to the
        // splitter.
        auto *split = qobject_cast<QSplitter *>(view->preview()->parentWidget());
        // Handle 1 lies between the first and second widget; Qt keeps handle 0 hidden.
        QSplitterHandle *handle = split->handle(1);
        const QPoint from = handle->rect().center();
        // A drag of 150 pixels to the right. The last entry is the set of buttons held after the
        // event, so the release has none.
        for (const auto &[type, at, buttons] :
             {std::tuple{QEvent::MouseButtonPress, from, Qt::LeftButton},
              std::tuple{QEvent::MouseMove, from + QPoint(150, 0), Qt::LeftButton},
              std::tuple{QEvent::MouseButtonRelease, from + QPoint(150, 0), Qt::NoButton}}) {
            // A move is caused by no button, so the button argument is empty for it even though
            // the left one is held.
            QMouseEvent event(type, at, handle->mapToGlobal(at),
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(handle, &event);
        }
        const auto verifyFilled = [&] {
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            QWidget *grid = view->rowTable();
            QWidget *preview = view->preview();
            // The expected width is worked out from the pane's present width, so the same check
            // serves before and after the resize.
            QCOMPARE(preview->width(), previewWidth(view->width(), false));
            // QRect::right() is x + width - 1: a preview that ends flush in a splitter 1000 wide
            // has its right edge at 999.
            QCOMPARE(preview->geometry().right(), split->width() - 1);
            QCOMPARE(grid->x(), 0);
            // Grid, handle and preview must add up to the full width, which leaves neither a gap
            // nor an overlap.
            QCOMPARE(grid->width() + split->handleWidth() + preview->width(), split->width());
        };
        verifyFilled();
        f.window->resize(1100, 680);
        verifyFilled();
    }

    // The first window keeps to the screen's free area, frame included (the
    // offscreen screen is 800 × 600, so the window may be smaller here).
    void theFirstFrameFitsTheScreen() {
        TemporarySettings settings;
        AppModel model(true);
        MainWindow window(model, false);
        // The usual minimum could be larger than the small test screen and would then keep the
        // window from fitting.
        window.setMinimumSize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Makes sure the window really has a frame around it; without one the checks below could
        // not tell whether the frame was counted.
        QVERIFY(window.frameGeometry() != window.geometry());
        const QRect available = window.screen()->availableGeometry();
        // The outer frame is known only once the window is on screen, so the fit may come a moment
        // later.
        QTRY_VERIFY(available.contains(window.frameGeometry()));
        QCOMPARE(window.frameGeometry().size(), available.size());
    }

    // A kept frame far larger than the screen, far off it, is brought back
    // into the screen (never smaller than the window allows).
    void aFrameOffTheScreenIsBroughtBack() {
        TemporarySettings settings;
        {
            QWidget huge;
            huge.setGeometry(-30000, -30000, 32767, 32767);
            // Writes the geometry under the key the main window reads, in Qt's own saved form.
            // This has to happen before the window is built.
            QSettings().setValue("windowFrame/main", huge.saveGeometry());
        }
        AppModel model(true);
        MainWindow window(model, false);
        const QRect available = window.screen()->availableGeometry();
        // expandedTo takes the larger value for width and height separately, so on a screen
        // smaller than the minimum the window keeps its minimum and reaches past the edge.
        QCOMPARE(window.size(), available.size().expandedTo(MainWindow::minimumFrame));
        // The top left corner is lined up with the free area, so any excess goes to the right and
        // the bottom and the title bar stays in reach.
        QCOMPARE(window.pos(), available.topLeft());
    }
};

TAMBERLODE_TEST(MainWindowTest)
#include "MainWindowTest.moc"
