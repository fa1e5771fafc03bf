/*
 * Drives the export sheet, and the sheet that follows an export, through the model and the
 * presenter over a real window. Every test gets its own window, model and presenter, while the
 * temporary settings are shared by the whole class. The usual path is to put statements in the
 * model, open the sheet, click or press a key, flush the sheet and then compare its widgets with
 * the model. Further tests measure the layout across format changes, follow the keyboard focus and
 * read what a screen reader is told.
 */
#include "TamberlodeApp/shell/ExportSheet.h"
#include "Platform/Desktop.h"
#include "TamberlodeApp/shell/CheckRow.h"
#include "TamberlodeApp/shell/ExportDoneSheet.h"
#include "TamberlodeApp/shell/ExportStatementRow.h"
#include "TamberlodeApp/shell/SheetPresenter.h"
#include "tests/TestRegistry.h"
#include "tests/model/ModelFixtures.h"
#include "tests/support/AccessibleNames.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <functional>

using namespace tamberlode;
using namespace tamberlode::fixtures;

// The export sheets over a window, driven through the model.
class ExportSheetTest : public QObject {
    Q_OBJECT

    QTemporaryDir settings;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<AppModel> model;
    // Not deleted by this class. It works on the model and the window, so it must not be used once
    // cleanup has begun.
    SheetPresenter *presenter = nullptr;

    // With all set, the sheet covers every statement in these tests, otherwise a single one. The
    // result may be null; an open sheet is flushed first, so callers can read its rows and buttons
    // at once.
    ExportSheet *openSheet(bool all) {
        model->showExportSheet(all);
        ExportSheet *sheet = presenter->exportSheet();
        if (sheet)
            sheet->flush();
        return sheet;
    }
    // Visibility is judged relative to the sheet, so a widget counts as hidden when it or a parent
    // below the sheet is hidden. A name that no widget has also counts as not shown.
    static bool shown(ExportSheet *sheet, const char *name) {
        auto *widget = sheet->findChild<QWidget *>(QString::fromLatin1(name));
        return widget && widget->isVisibleTo(sheet);
    }
    // A statement whose one account is off by 2.50: not ready until ticked.
    static ReviewStatement gapStatement(const QString &name) {
        ReviewStatement statement = readyStatement(name);
        *statement.accounts[0].closing -= 250;
        return statement;
    }
    void setOptions(const std::function<void(ExportOptions &)> &change) {
        // Edits a copy and hands it back whole, so the model receives several changed fields as
        // one change.
        ExportOptions options = model->exportOptions();
        change(options);
        model->setExportOptions(options);
    }

private slots:
    void initTestCase() { useTemporarySettings(settings); }
    void init() {
        window = std::make_unique<QWidget>();
        // The layout test relies on this size: it expects the sheet to be exactly as tall as the
        // CSV form needs.
        window->resize(1100, 680);
        window->show();
        model = std::make_unique<AppModel>(false);
        presenter = new SheetPresenter(*model, window.get());
    }
    void cleanup() {
        model.reset();
        window.reset();
        // A test's handler may capture its local variables by reference, as the done sheet test
        // does. Left in place, it would point at variables that no longer exist.
        Desktop::setRevealHandler({});
    }

    void exportButtonCountsReadyStatements() {
        // A and C are ready and B is off by 2.50, hence 2 of 3. One ready statement is enough to
        // enable the button.
        model->setStatements({readyStatement("A"), gapStatement("B"), readyStatement("C")});
        ExportSheet *sheet = openSheet(true);
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        QCOMPARE(sheet->exportButton()->text(), "Export 2 of 3…");
        QVERIFY(sheet->exportButton()->isEnabled());
        // Being the default button is what makes Return in the sheet start the export.
        QVERIFY(sheet->exportButton()->isDefault());
        QCOMPARE(sheet->statementRows().size(), 3);

        // The statements are replaced while the first sheet is still open. Closing it through the
        // model must make the presenter let go of it at once, so the next line checks without
        // waiting; the old sheet pointer is not used again.
        model->setStatements({gapStatement("B")});
        model->setShowExport(false);
        QVERIFY(!presenter->exportSheet());
        sheet = openSheet(false);
        QCOMPARE(sheet->exportButton()->text(), "Export 0 of 1…");
        QVERIFY(!sheet->exportButton()->isEnabled());
        // Return with nothing ready leaves the sheet open.
        QTest::keyClick(sheet, Qt::Key_Return);
        QVERIFY(model->showExport());
        QVERIFY(sheet->isVisible());
        // Escape cancels, and the model hears of it.
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(!model->showExport());
        // After Escape the model knows at once, but the sheet may take a turn of the event loop to
        // go, so this check waits.
        QTRY_VERIFY(!presenter->exportSheet());
    }

    void noCandidates() {
        // A statement without accounts has nothing to export and gets no row. With no candidates
        // the button drops its count and reads just Export…, unlike the 0 of 1 shown for a
        // statement that is not ready.
        model->setStatements({{.id = QUuid::createUuid(), .name = "Empty"}});
        ExportSheet *sheet = openSheet(false);
        QCOMPARE(sheet->windowTitle(), "Export Statement");
        QVERIFY(sheet->statementRows().isEmpty());
        QCOMPARE(sheet->exportButton()->text(), "Export…");
        QVERIFY(!sheet->exportButton()->isEnabled());
    }

    void controlsFollowTheFormatAndKeepTheirValues() {
        model->setStatements({readyStatement("A"), readyStatement("B")});
        // Set before the sheet opens, to show further down that the value survives formats in
        // which its box is hidden.
        setOptions([](ExportOptions &o) { o.includePage = true; });
        ExportSheet *sheet = openSheet(true);
        QCOMPARE(sheet->windowTitle(), "Export 2 Statements");
        for (const char *name : {"amounts", "alsoInclude", "guardFormulas", "dates", "files"})
            QVERIFY2(shown(sheet, name), name);
        // Suggestions are unavailable here and no row has a category.
        QVERIFY(!shown(sheet, "includeCategory"));

        // Buttons are picked by their place: 4 is OFX, 3 Xero and 0 CSV. The model takes the new
        // format on the click itself; the flush then settles which rows show.
        sheet->findChild<QWidget *>("format")->findChildren<QRadioButton *>().at(4)->click();
        QCOMPARE(model->exportOptions().format, ExportFormat::ofx);
        sheet->flush();
        for (const char *name :
             {"amounts", "alsoInclude", "mixNote", "guardFormulas", "dates", "files"})
            QVERIFY2(!shown(sheet, name), name);
        QVERIFY(shown(sheet, "format") && shown(sheet, "reverseSigns"));

        sheet->findChild<QWidget *>("format")->findChildren<QRadioButton *>().at(3)->click();
        sheet->flush();
        // These buttons are looked up once and read again after the change back to CSV, so the
        // test also requires that a format change alters their texts and does not replace the
        // widgets.
        const auto files = sheet->findChild<QWidget *>("files")->findChildren<QRadioButton *>();
        QCOMPARE(files.at(1)->text(), "One file per account");
        QVERIFY(!shown(sheet, "amounts"));

        sheet->findChild<QWidget *>("format")->findChildren<QRadioButton *>().at(0)->click();
        sheet->flush();
        QCOMPARE(files.at(1)->text(), "One file for all");
        // The box was hidden under OFX and still holds its tick, and so do the options.
        QVERIFY(sheet->findChild<QCheckBox *>("includePage")->isChecked());
        QVERIFY(model->exportOptions().includePage);

        // A category in a candidate row brings the toggle.
        QList<ReviewStatement> statements = model->statements();
        // Only the second statement gets a category: one row in any candidate is enough, and the
        // sheet must notice it while open.
        statements[1].accounts[0].rows[0].category = QStringLiteral("Groceries");
        model->setStatements(statements);
        sheet->flush();
        QVERIFY(shown(sheet, "includeCategory"));
    }

    // A screen reader says which setting each control is: the combo boxes
    // and the groups of choices by their labels, the rest by their texts;
    // and no empty label is left to read.
    void everyControlNamesItsSetting_data() {
        // The value is the button's place in the format box, not the enum's value.
        QTest::addColumn<int>("format");
        QTest::newRow("CSV") << 0;
        QTest::newRow("QuickBooks") << 1;
        QTest::newRow("OFX") << 4;
    }
    void everyControlNamesItsSetting() {
        QFETCH(int, format);
        model->setStatements({readyStatement("A"), gapStatement("B")});
        ExportSheet *sheet = openSheet(true);
        sheet->findChild<QWidget *>("format")->findChildren<QRadioButton *>().at(format)->click();
        sheet->flush();
        // Under OFX all of these but the format box are hidden, yet each must still exist and
        // report its label.
        const QList<std::pair<const char *, QString>> labelled{{"format", "Format"},
                                                               {"amounts", "Amounts"},
                                                               {"alsoInclude", "Also include"},
                                                               {"dates", "Dates"},
                                                               {"files", "Files"}};
        for (const auto &[name, label] : labelled) {
            auto *control = sheet->findChild<QWidget *>(QString::fromLatin1(name));
            QVERIFY2(control, name);
            QCOMPARE(testing::settingName(control), label);
        }
        // Collects what has no name, so that a failure lists all of it at once.
        const QStringList unnamed = testing::unnamedElements(sheet);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u',')));
    }

    // A screen reader names each combo box by its label and reads its choice
    // as its value; a confirmation names its statement; Tab reaches the
    // confirmations, which stand above the buttons, before Cancel and Export.
    void screenReaderHearsLabelsStatementsAndTheVisualOrder() {
        model->setStatements({readyStatement("A"), gapStatement("B")});
        ExportSheet *sheet = openSheet(true);
        for (const auto &[name, label] :
             QList<std::pair<const char *, QString>>{{"amounts", "Amounts"}, {"dates", "Dates"}}) {
            auto *box = sheet->findChild<QComboBox *>(QString::fromLatin1(name));
            QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(box);
            QCOMPARE(reader->role(), QAccessible::ComboBox);
            QCOMPARE(testing::settingName(reader), label);
            QCOMPARE(reader->text(QAccessible::Value), box->currentText());
            // Changed from code, not by a key: the accessible value has to follow here too,
            // through the interface already obtained.
            box->setCurrentIndex(1);
            QCOMPARE(reader->text(QAccessible::Value), box->itemText(1));
        }
        // Row 1 is statement B, whose gap gives it a confirmation; a ready statement such as A has
        // none.
        CheckRow *check = sheet->statementRows().at(1)->checkRows().first();
        QAccessibleInterface *confirmation = QAccessible::queryAccessibleInterface(check->box());
        QCOMPARE(confirmation->role(), QAccessible::CheckBox);
        // The same sentence can stand under several statements, so the accessible name puts the
        // statement's name in front of it.
        QCOMPARE(confirmation->text(QAccessible::Name), "B: " + check->text());

        // The focus chain is a ring, so the walk ends when it is back at the sheet. Widgets that
        // Tab skips are left out, which makes positions in the list the order in which Tab reaches
        // them.
        QList<QWidget *> chain;
        for (QWidget *w = sheet->nextInFocusChain(); w != sheet; w = w->nextInFocusChain())
            if (w->focusPolicy() & Qt::TabFocus)
                chain.append(w);
        const qsizetype box = chain.indexOf(check->box());
        // An absent box would have position -1 and pass as standing before Cancel, so its presence
        // is checked first.
        QVERIFY(box >= 0);
        QVERIFY(chain.indexOf(sheet->findChild<QCheckBox *>("reverseSigns")) < box);
        QVERIFY(box < chain.indexOf(sheet->cancelButton()));
        QVERIFY(chain.indexOf(sheet->cancelButton()) < chain.indexOf(sheet->exportButton()));
    }

    // Changing the format moves nothing the person is about to click: the
    // sheet's frame, the title, the format buttons, the caption's top, the
    // label column, the statements column, Cancel and Export stay; the rows a
    // format hides collapse, leaving no hole; nothing is squeezed; and the
    // sheet is as tall as the tallest form, CSV's (here the window is at its
    // smallest, every row can show, and the mixing note does).
    void controlsStayInPlaceAcrossFormatChanges() {
        // Two different account numbers together with one merged file are the setup in which the
        // mixing note shows.
        ReviewStatement other = readyStatement("B");
        other.accounts[0].number = "9876";
        model->setStatements({readyStatement("A"), other});
        setOptions([](ExportOptions &o) { o.merged = true; });
        ExportSheet *sheet = openSheet(true);
        QWidget *formatBox = sheet->findChild<QWidget *>("format");
        auto *form = qobject_cast<QGridLayout *>(formatBox->parentWidget()->layout());
        QVERIFY(form);
        // Only the row is wanted, but getItemPosition has four outputs; the other three share one
        // variable.
        int formatRow = 0, unused = 0;
        form->getItemPosition(form->indexOf(formatBox), &formatRow, &unused, &unused, &unused);
        QWidget *formatLabel = form->itemAtPosition(formatRow, 0)->widget();
        const auto formats = formatBox->findChildren<QRadioButton *>();
        // The flush updates the widgets, and the pending events then let the layout move them.
        // Measuring before both would give the old places.
        const auto choose = [&](int format) {
            formats.at(format)->click();
            sheet->flush();
            QCoreApplication::processEvents();
        };
        // Widgets sit in different parents, so every place is translated to the sheet's
        // coordinates before any comparison.
        const auto in = [sheet](const QWidget *widget) {
            return QRect(widget->mapTo(sheet, QPoint()), widget->size());
        };
        // The top edge and the columns of a widget whose height may change.
        const auto top = [&](const QWidget *widget) {
            const QRect place = in(widget);
            return QRect(place.topLeft(), QSize(place.width(), 0));
        };
        // A failure names a place by its index in this list: 0 is the sheet itself, 1 the title, 2
        // Cancel, 3 Export, 4 the caption, 5 the format label, 6 the format box, 7 the statements,
        // and from 8 on the format buttons in order.
        const auto steady = [&] {
            QList<QRect> places{sheet->geometry(),
                                in(sheet->findChild<QWidget *>("title")),
                                in(sheet->cancelButton()),
                                in(sheet->exportButton()),
                                top(sheet->findChild<QWidget *>("formatCaption")),
                                top(formatLabel),
                                top(formatBox),
                                in(sheet->findChild<QWidget *>("statements"))};
            for (const QRadioButton *button : formats)
                places.append(in(button));
            return places;
        };
        // Looks for two faults in the present format: a gap between visible form rows wider than
        // the layout's spacing, and a control lower than its text needs. A failed check leaves
        // only this lambda, so callers must ask whether the test has failed.
        const auto verifyLaidOut = [&](int format) {
            const QString where = QString("format %1: ").arg(format);
            // -1 means that no visible row has been met, so the space above the first one is not
            // measured.
            int lastBottom = -1;
            for (int row = 0; row < form->rowCount(); ++row) {
                // The union of the visible widgets in one form row. It stays null when the whole
                // row is hidden, and such a row is skipped, so the next visible one is measured
                // against the last visible one.
                QRect extent;
                for (int column = 0; column < form->columnCount(); ++column)
                    if (const QLayoutItem *item = form->itemAtPosition(row, column);
                        item && item->widget() && item->widget()->isVisibleTo(sheet))
                        extent |= in(item->widget());
                if (extent.isNull())
                    continue;
                if (lastBottom >= 0)
                    QVERIFY2(extent.top() - lastBottom <= form->verticalSpacing(),
                             qPrintable(where + QString("a hole of %1 px above form row %2")
                                                    .arg(extent.top() - lastBottom)
                                                    .arg(row)));
                // One past the last pixel line, unlike QRect::bottom(), so that the subtraction
                // gives the true gap: a row at 10 with height 20 ends at 30, and a next row at 36
                // leaves 6.
                lastBottom = extent.top() + extent.height();
            }
            for (QWidget *widget : sheet->findChildren<QWidget *>()) {
                if (!widget->isVisibleTo(sheet) ||
                    !(qobject_cast<QAbstractButton *>(widget) ||
                      qobject_cast<QComboBox *>(widget) || qobject_cast<QLabel *>(widget)))
                    continue;
                // A wrapped label needs more height the narrower it is, so it is asked about its
                // actual width; its size hint may assume another one.
                const int needed = widget->hasHeightForWidth()
                                       ? widget->heightForWidth(widget->width())
                                       : widget->sizeHint().height();
                QVERIFY2(widget->height() >= needed,
                         qPrintable(where + QString("%1 “%2” squeezed")
                                                .arg(widget->metaObject()->className())
                                                .arg(widget->property("text").toString())));
            }
            // The sheet as a whole must have the room too, not just each control within it.
            QVERIFY(sheet->height() >= sheet->layout()->totalHeightForWidth(sheet->width()));
        };
        choose(0);
        QVERIFY(shown(sheet, "mixNote"));
        // Equality, not a minimum: in its tallest form the sheet has no spare height.
        QCOMPARE(sheet->height(), sheet->layout()->totalHeightForWidth(sheet->width()));
        // Every ordered pair is tried, since going from CSV to OFX hides rows and going back shows
        // them. Five formats make 20 changes.
        for (int from = 0; from < formats.size(); ++from)
            for (int to = 0; to < formats.size(); ++to) {
                if (from == to)
                    continue;
                choose(from);
                const QList<QRect> before = steady();
                choose(to);
                verifyLaidOut(to);
                // The checks in verifyLaidOut return only from the lambda; without this the loop
                // would run on after a failure.
                if (QTest::currentTestFailed())
                    return;
                const QList<QRect> after = steady();
                for (qsizetype i = 0; i < before.size(); ++i)
                    QVERIFY2(after.at(i) == before.at(i),
                             qPrintable(QString("format %1 to %2 moves steady place %3")
                                            .arg(from)
                                            .arg(to)
                                            .arg(i)));
            }
        // Reversing signs lengthens the caption above the toggle, not its row.
        choose(0);
        auto *reverse = sheet->findChild<QCheckBox *>("reverseSigns");
        // Measured under CSV before the click, in sheet coordinates, so that any shift caused by
        // the longer caption shows.
        const QRect reverseBefore = in(reverse);
        reverse->click();
        sheet->flush();
        QCoreApplication::processEvents();
        QCOMPARE(in(reverse), reverseBefore);
        auto *caption = sheet->findChild<QLabel *>("formatCaption");
        // The toggle keeping its place must not come at the cost of cutting off the longer
        // caption.
        QVERIFY(caption->height() >= caption->heightForWidth(caption->width()));
        // The format buttons stand at even steps.
        for (qsizetype i = 2; i < formats.size(); ++i)
            QCOMPARE(formats.at(i)->y() - formats.at(i - 1)->y(),
                     formats.at(1)->y() - formats.at(0)->y());
    }

    // Each option changed from the keyboard, reached with Tab: the focus stays
    // on it and no other option changes, whichever rows the other formats hide.
    void keyboardChangesOneOptionAndKeepsTheFocus_data() {
        QTest::addColumn<QString>(
            "control"); // object name, or "format" / "files" for the first choice
        QTest::addColumn<int>("key");
        // An edit instead of a finished value: it is applied to the options as they stand just
        // before the key press, so a change to any other option makes the comparison fail.
        QTest::addColumn<std::function<void(ExportOptions &)>>("expected");
        using Edit = std::function<void(ExportOptions &)>;
        QTest::newRow("format") << "format" << int(Qt::Key_Down) << Edit([](ExportOptions &o) {
            o.format = ExportFormat::quickBooks3;
        });
        QTest::newRow("amounts") << "amounts" << int(Qt::Key_Down) << Edit([](ExportOptions &o) {
            o.amountStyle = AmountStyle::debitCredit;
        });
        // The toggles are flipped, not set, so these rows hold whatever the default of the option
        // is.
        QTest::newRow("running balance")
            << "includeBalance" << int(Qt::Key_Space)
            << Edit([](ExportOptions &o) { o.includeBalance ^= true; });
        QTest::newRow("account number") << "includeAccount" << int(Qt::Key_Space)
                                        << Edit([](ExportOptions &o) { o.includeAccount ^= true; });
        QTest::newRow("statement name")
            << "includeStatement" << int(Qt::Key_Space)
            << Edit([](ExportOptions &o) { o.includeStatement ^= true; });
        QTest::newRow("page number") << "includePage" << int(Qt::Key_Space)
                                     << Edit([](ExportOptions &o) { o.includePage ^= true; });
        QTest::newRow("protect cells") << "guardFormulas" << int(Qt::Key_Space)
                                       << Edit([](ExportOptions &o) { o.guardFormulas ^= true; });
        QTest::newRow("dates") << "dates" << int(Qt::Key_Down) << Edit([](ExportOptions &o) {
            o.dateFormat = ExportDateFormat::dayFirst;
        });
        QTest::newRow("reverse signs") << "reverseSigns" << int(Qt::Key_Space)
                                       << Edit([](ExportOptions &o) { o.reverseSigns ^= true; });
        QTest::newRow("files") << "files" << int(Qt::Key_Down)
                               << Edit([](ExportOptions &o) { o.merged = true; });
    }
    void keyboardChangesOneOptionAndKeepsTheFocus() {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(std::function<void(ExportOptions &)>, expected);
        model->setStatements({readyStatement("A"), gapStatement("B")});
        // The Down key moves on from the present choice, so every row has to start at the defaults
        // for the second entry to be the expected one.
        setOptions([](ExportOptions &o) { o = ExportOptions{}; });
        ExportSheet *sheet = openSheet(true);
        sheet->activateWindow();
        // Without an active window there is no focus widget, and the Tab presses below need one to
        // go to.
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        QWidget *target = sheet->findChild<QWidget *>(control);
        QVERIFY(target);
        // For a group of choices the key goes to its first radio button, not to the box around it.
        if (const auto choices = target->findChildren<QRadioButton *>(); !choices.isEmpty())
            target = choices.first();
        // The limit ends the loop when Tab never reaches the control; the comparison after it then
        // reports the failure.
        for (int tabs = 0; QApplication::focusWidget() != target && tabs < 40; ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), target);

        // Taken before the key press; the expected edit is made to this copy only, never to the
        // model.
        ExportOptions after = model->exportOptions();
        expected(after);
        QTest::keyClick(target, Qt::Key(key));
        sheet->flush();
        QCoreApplication::processEvents();
        QCOMPARE(model->exportOptions(), after);
        QWidget *focused = QApplication::focusWidget();
        // An arrow key in a group of radio buttons moves the focus to the neighbouring button, so
        // a radio button with the same parent is accepted as well. For other controls the focus
        // must be on the very same widget.
        QVERIFY2(focused == target || (target->parentWidget() == focused->parentWidget() &&
                                       qobject_cast<QRadioButton *>(focused)),
                 qPrintable(focused
                                ? focused->objectName() + " " + focused->property("text").toString()
                                : QString("nothing")));
        QVERIFY(focused->isVisible());
    }

    // Each combo box reads as Qt's own: its label tied to it, its choice as
    // its value and, on Linux, as its name, which is how the AT-SPI bridge
    // hands a combo box's choice and each change of it to a screen reader
    // (also after a change from the keyboard); its list as its child, its
    // menu as an action.
    void combosReadTheirValueListAndAction() {
        model->setStatements({readyStatement("A")});
        // With default options both boxes stand at their first entry, which the checks on item 0
        // and the single Down key rely on.
        setOptions([](ExportOptions &o) { o = ExportOptions{}; });
        ExportSheet *sheet = openSheet(false);
        sheet->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        for (const auto &[name, label] :
             QList<std::pair<const char *, QString>>{{"amounts", "Amounts"}, {"dates", "Dates"}}) {
            auto *box = sheet->findChild<QComboBox *>(QString::fromLatin1(name));
            QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(box);
            QCOMPARE(testing::settingName(reader), label);
            QCOMPARE(reader->text(QAccessible::Value), box->itemText(0));
            QCOMPARE(reader->text(QAccessible::Name), box->itemText(0));
            QCOMPARE(reader->childCount(), 1);
            QAccessibleInterface *list = reader->child(0);
            QVERIFY(list);
            // The child has to be the box's real list view, so a reader that goes into it finds
            // the choices themselves.
            QCOMPARE(list->object(), box->view());
            QCOMPARE(reader->indexOfChild(list), 0);
            QVERIFY(reader->actionInterface());
            QVERIFY(reader->actionInterface()->actionNames().contains(
                QAccessibleActionInterface::showMenuAction()));

            box->setFocus(Qt::TabFocusReason);
            // On a closed combo box Down picks the next entry without opening the list.
            QTest::keyClick(box, Qt::Key_Down);
            QCOMPARE(box->currentIndex(), 1);
            QCOMPARE(reader->text(QAccessible::Value), box->itemText(1));
            QCOMPARE(reader->text(QAccessible::Name), box->itemText(1));
            // The name has just turned into the new choice; the label must still be reported
            // beside it.
            QCOMPARE(testing::settingName(reader), label);
        }
    }

    void reversedSignsChangeTheCaptionAndAreOffAtTheNextOpening() {
        model->setStatements({readyStatement("A")});
        // This format has separate Debit and Credit columns, which the expected caption speaks of.
        setOptions([](ExportOptions &o) { o.format = ExportFormat::quickBooks4; });
        ExportSheet *sheet = openSheet(false);
        sheet->findChild<QCheckBox *>("reverseSigns")->click();
        sheet->flush();
        QVERIFY(model->exportOptions().reverseSigns);
        QVERIFY(
            sheet->findChild<QLabel *>("formatCaption")
                ->text()
                .endsWith("Signs reversed: money out goes in Credit and money in goes in Debit."));
        sheet->cancelButton()->click();
        // Waits until the first sheet is gone, so that the next call really opens another one.
        QTRY_VERIFY(!presenter->exportSheet());
        sheet = openSheet(false);
        QVERIFY(!sheet->findChild<QCheckBox *>("reverseSigns")->isChecked());
        // Cancelling does not bring the old options back: the format stays, and only the reversed
        // signs start again as off.
        QCOMPARE(model->exportOptions().format, ExportFormat::quickBooks4);
    }

    void aTickTurnsTheStatusOrangeAndALaterEditUnticksIt() {
        model->setStatements({gapStatement("B")});
        ExportSheet *sheet = openSheet(false);
        ExportStatementRow *row = sheet->statementRows().first();
        QCOMPARE(row->content().color, StatusColor::red);
        QCOMPARE(row->checkRows().size(), 1);
        CheckRow *check = row->checkRows().first();
        QVERIFY(check->text().startsWith("Doesn’t balance (off by 2.50)"));

        // Clicking the sentence ticks the box; the row stays the same widget.
        const QPointer<CheckRow> kept = check;
        QTest::mouseClick(check->label(), Qt::LeftButton);
        // The account still does not balance, but its gap has been accepted, which is enough to
        // settle it. The acceptance does not count as an unsaved edit.
        QVERIFY(model->statements().first().accounts.first().settled());
        QVERIFY(!model->statements().first().unsavedEdits);
        sheet->flush();
        // A QPointer becomes null when its widget is deleted, so this fails if the flush rebuilt
        // the check instead of updating it.
        QVERIFY(kept);
        QCOMPARE(sheet->statementRows().first(), row);
        QVERIFY(check->isChecked());
        QCOMPARE(row->content().color, StatusColor::orange);
        // With its one statement ready the button drops the count; while the statement was
        // unsettled it would read 0 of 1.
        QCOMPARE(sheet->exportButton()->text(), "Export…");
        QVERIFY(sheet->exportButton()->isEnabled());

        // An edit that changes the gap lets the acceptance lapse.
        const ReviewRow first = model->statements().first().accounts.first().rows.first();
        // One cent less in a row brings the gap from 2.50 to 2.49. The acceptance was given for
        // the old amount and so no longer applies.
        model->edit(model->statements().first().id, "Edit Amount", [&](ReviewStatement &s) {
            AppModel::updateRow(s, first.id, [](ReviewRow &r) { r.cents -= 1; });
        });
        sheet->flush();
        QVERIFY(!row->checkRows().first()->isChecked());
        QCOMPARE(row->content().color, StatusColor::red);
        QVERIFY(!sheet->exportButton()->isEnabled());
    }

    void doneSheetShowsTheFolderAndClears() {
        QString revealed;
        // Stands in for the desktop's file manager: it records the path and returns true, meaning
        // that the file was shown.
        Desktop::setRevealHandler([&](const QString &path) {
            revealed = path;
            return true;
        });
        // Setting a summary is all it takes to open the done sheet; no export has run and the file
        // need not exist.
        model->setExportSummary(ExportSummary{.id = QUuid::createUuid(),
                                              .location = QUrl::fromLocalFile("/tmp/x/March.csv"),
                                              .files = 1,
                                              .rows = 42});
        ExportDoneSheet *done = presenter->doneSheet();
        QVERIFY(done && done->isVisible());
        QCOMPARE(done->windowModality(), Qt::WindowModal);
        QCOMPARE(done->findChild<QLabel *>("summary")->text(), "42 rows in “March.csv”.");
        // With 42 rows there is no reason for the note about zero rows.
        QVERIFY(!done->findChild<QLabel *>("zeroNote")->isVisibleTo(done));
        QTest::keyClick(done, Qt::Key_Return);
        QCOMPARE(revealed, "/tmp/x/March.csv");
        QVERIFY(!model->exportSummary());
        QTRY_VERIFY(!presenter->doneSheet());

        // A summary without a location. Escape must clear it without calling the handler, so the
        // recorded path is still the one from the first sheet.
        model->setExportSummary(ExportSummary{.id = QUuid::createUuid(), .files = 2});
        done = presenter->doneSheet();
        QTest::keyClick(done, Qt::Key_Escape);
        QVERIFY(!model->exportSummary());
        QCOMPARE(revealed, "/tmp/x/March.csv");
    }

    // With nothing on the desktop to show it, an alert over the window says
    // which folder holds the export.
    void showInFolderWithoutAFileManagerSaysWhere_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("folder");
        // One file is named by its own path, so the alert names the folder around it; for several
        // files the location is already the folder.
        QTest::newRow("one file") << "/tmp/x/March.csv" << 1 << "/tmp/x";
        QTest::newRow("a folder of files") << "/tmp/x/Exports" << 3 << "/tmp/x/Exports";
    }
    void showInFolderWithoutAFileManagerSaysWhere() {
        QFETCH(QString, location);
        QFETCH(int, files);
        QFETCH(QString, folder);
        // Returning false stands for a desktop on which nothing could show the folder.
        Desktop::setRevealHandler([](const QString &) { return false; });
        model->setExportSummary(ExportSummary{
            .id = QUuid::createUuid(), .location = QUrl::fromLocalFile(location), .files = files});
        presenter->doneSheet()->showInFolderButton()->click();
        QVERIFY(!model->exportSummary());
        // The alert is looked up under the window and not under the done sheet, whose summary is
        // already cleared by then.
        auto *alert = window->findChild<QMessageBox *>();
        QVERIFY(alert && alert->isVisible());
        QCOMPARE(alert->windowModality(), Qt::WindowModal);
        QCOMPARE(alert->text(), "Couldn’t Show the Folder");
        QCOMPARE(alert->informativeText(),
                 "No file manager could open it. Your export is in “" + folder + "”.");
        alert->accept();
    }
};

TAMBERLODE_TEST(ExportSheetTest)
#include "ExportSheetTest.moc"
