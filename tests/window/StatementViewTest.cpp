/*
 * Checks the pane that shows one statement: its header, the banners above the rows, the row table,
 * the page preview and the pane shown when there are no rows. Most tests build a Pane, which is a
 * model with a visible StatementView on it, then change the model or press the view's own controls
 * and look at both after settle(). A few build a single header, banner or pane alone, where the
 * size matters, and must then call its update() themselves, since no view does it for them.
 */
#include "TamberlodeApp/window/StatementView.h"
#include "TamberlodeApp/window/BalanceBanner.h"
#include "TamberlodeApp/window/DateOrderBanner.h"
#include "TamberlodeApp/window/ElidedLabel.h"
#include "TamberlodeApp/window/EndsEditor.h"
#include "TamberlodeApp/window/NoRowsPane.h"
#include "TamberlodeApp/window/NotesBanner.h"
#include "TamberlodeApp/window/PagePreview.h"
#include "TamberlodeApp/window/RowTable.h"
#include "TamberlodeApp/window/ScannedBanner.h"
#include "TamberlodeApp/window/StatementHeader.h"
#include "TamberlodeApp/window/YearBanner.h"
#include "tests/TestRegistry.h"
#include "tests/model/ModelFixtures.h"
#include "tests/window/GridFixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>

using namespace tamberlode;
using namespace tamberlode::fixtures;

namespace {

const QString yearUnknown = QStringLiteral("year unknown (no statement period found)");

// Both rows of the balanced account lose their year, so the year banner counts 2 while the sums
// still work out.
ReviewStatement undated() {
    ReviewAccount a = balanced();
    a.rows[0].dateNote = yearUnknown;
    a.rows[1].dateNote = yearUnknown;
    return statement({a});
}

// 200 rows over 20 letter pages, ten rows a page.
ReviewStatement longStatement(const QString &name) {
    // Enough rows and pages that both the table and the preview have to scroll.
    ReviewStatement statement = readyStatement(name, QList<qint64>(200, -100));
    statement.pageSizes = QList<QSizeF>(20, QSizeF(612, 792));
    ReviewRows &rows = statement.accounts[0].rows;
    // Row 150 lands on page 150 / 10 + 1 = 16, at the top. The tenth row of a page starts at 100 +
    // 9 * 60 = 640 and ends at 652, within the page height of 792.
    for (int i = 0; i < rows.size(); ++i) {
        rows[i].page = i / 10 + 1;
        rows[i].box = QRectF(50, 100 + (i % 10) * 60, 400, 12);
    }
    return statement;
}

// The model lives in the base class, so it exists before the view is built on it and outlasts the
// view on the way down.
struct Pane : ModelFixture {
    StatementView view{model.get()};
    explicit Pane(QList<ReviewStatement> statements) : ModelFixture(std::move(statements)) {
        view.resize(1200, 800);
        view.show();
        settle();
    }
};

} // namespace

class StatementViewTest : public QObject {
    Q_OBJECT

private slots:
    // Each statement opens at its top, or at the row selected with it; where
    // the last one was scrolled never carries over.
    void anotherStatementOpensAtItsTop_data() {
        QTest::addColumn<int>("selectedRow"); // -1: none
        QTest::newRow("top") << -1;
        QTest::newRow("selected row") << 150;
    }
    void anotherStatementOpensAtItsTop() {
        QFETCH(int, selectedRow);
        Desktop::setReducedMotion(true);
        // A failing QCOMPARE returns from the test at once, so the override is lifted by a guard;
        // otherwise it would leak into later tests.
        const auto restore = qScopeGuard([] { Desktop::setReducedMotion(std::nullopt); });
        const ReviewStatement first = longStatement(QStringLiteral("March"));
        const ReviewStatement second = longStatement(QStringLiteral("April"));
        Pane pane({first, second});
        QScrollBar *grid = pane.view.rowTable()->view()->verticalScrollBar();
        QScrollBar *pages = pane.view.preview()->verticalScrollBar();
        // Without room to scroll, the checks for 0 below would pass whatever the view did.
        QVERIFY(grid->maximum() > 0 && pages->maximum() > 0);
        // Both are left at the very end, so a position carried over from the first statement would
        // show.
        grid->setValue(grid->maximum());
        pages->setValue(pages->maximum());

        // The statement and its row are selected without a settle() between them, so the view has
        // to cope with both changes arriving together. The statement comes first, as the row
        // belongs to it.
        pane.model->setSelectedID(second.id);
        if (selectedRow >= 0)
            pane.model->setRowSelection({second.accounts[0].rows[selectedRow].id});
        settle();
        QCoreApplication::processEvents();
        if (selectedRow < 0) {
            QCOMPARE(grid->value(), 0);
            QCOMPARE(pages->value(), 0);
        } else {
            QTableView *table = pane.view.rowTable()->view();
            QVERIFY(table->viewport()->rect().contains(
                table->visualRect(table->model()->index(selectedRow, 1)).center()));
            // The row's page (16) is in view, not the first or the last.
            QVERIFY(pages->value() > 0 && pages->value() < pages->maximum());
        }
    }

    void headerAndPicker() {
        ReviewAccount numbered = balanced();
        numbered.number = QStringLiteral("4321");
        // The second account has no number, so the picker has to name it by its place.
        ReviewStatement s = statement({numbered, account(true, 0, 0)}, 2);
        Pane pane({s});
        StatementHeader *header = pane.view.header();
        QCOMPARE(header->titleLabel()->fullText(), QStringLiteral("March"));
        QCOMPARE(header->subtitleLabel()->fullText(),
                 QStringLiteral("2 pages · 2 rows · card · dates read MM/DD (US)"));
        QStringList labels;
        for (QAbstractButton *button : header->accountButtons())
            labels.append(button->text());
        QCOMPARE(labels, QStringList({"Account …4321", "Account 2"}));
        QVERIFY(header->accountButtons().at(0)->isChecked());
        // The button has to switch the account in the model, not just look pressed.
        header->accountButtons().at(1)->click();
        QCOMPARE(pane.model->accountIndex(), 1);
        // No row needs a look here, which turns off the step to the next one but must not hold
        // back the export.
        QVERIFY(!header->nextButton()->isEnabled());
        QVERIFY(header->exportButton()->isEnabled());
        QCOMPARE(header->nextButton()->toolTip(),
                 QStringLiteral("Selects the next row that needs a look (Ctrl+J)."));
        header->onlyToCheck()->click();
        QVERIFY(pane.model->onlyToCheck());

        // One account: no picker.
        Pane single({statement({balanced()})});
        QVERIFY(single.view.header()->accountButtons().isEmpty());
    }

    void headerNarrows() {
        ModelFixture fixture({statement({balanced()})});
        StatementHeader header(fixture.model.get());
        // There is no StatementView here to pass the statement on, so the header is filled by
        // hand.
        header.update(*fixture.model->selected(), &fixture.account(), 0);
        header.resize(1000, 80);
        // Qt holds back resize events for a hidden widget, so the header is shown before the
        // widths below are tried.
        header.show();
        QCOMPARE(header.layoutMode(), StatementHeader::Layout::oneRow);
        // The three widths lie well inside the three layouts; the exact points where they change
        // are not fixed here.
        header.resize(560, 80);
        QCOMPARE(header.layoutMode(), StatementHeader::Layout::twoRows);
        header.resize(300, 80);
        QCOMPARE(header.layoutMode(), StatementHeader::Layout::iconsOnly);
        QCOMPARE(header.exportButton()->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }

    void nextToCheckFollowsLikelyRows() {
        Pane pane({statement({balanced()})});
        QVERIFY(!pane.view.header()->nextButton()->isEnabled());
        // The balance given to the first row makes it one that needs a look, which is what enables
        // the button; the click must then select that very row.
        pane.model->setBalance(QStringLiteral("1.00"), pane.row(0).id);
        settle();
        QVERIFY(pane.view.header()->nextButton()->isEnabled());
        pane.view.header()->nextButton()->click();
        QCOMPARE(pane.model->rowSelection(), QSet<QUuid>{pane.row(0).id});
    }

    void bannersComeAndGo() {
        ReviewStatement s = undated();
        s.scannedPages = {2, 3};
        // Three pages with 2 and 3 scanned leave page 1 with text, so the statement counts as
        // partly scanned and keeps its grid.
        s.pageSizes.resize(3);
        s.warnings = {QStringLiteral("amount sits between two columns")};
        // The two hints feed different parts of the banner's title: the currency gives the amounts
        // in £ or €, the wording gives the examples in quotes.
        s.hints.otherCurrency = 1;
        s.hints.ukWording = true;
        Pane pane({s});
        QVERIFY(pane.view.balanceBanner()->isVisible());
        QVERIFY(pane.view.scannedBanner()->isVisible());
        QCOMPARE(pane.view.scannedBanner()->title(),
                 QStringLiteral("Page 2, 3 is a scan, so its rows weren’t read."));
        QVERIFY(pane.view.yearBanner()->isVisible());
        QCOMPARE(pane.view.yearBanner()->title(), QStringLiteral("2 rows have no year"));
        QVERIFY(pane.view.dateOrderBanner()->isVisible());
        QCOMPARE(pane.view.dateOrderBanner()->title(),
                 QStringLiteral("This statement doesn’t look like a US one (amounts in £ or €, "
                                "wording like “sort code” or “paid in”)."));
        QCOMPARE(pane.view.dateOrderBanner()->readAgainButton()->text(),
                 QStringLiteral("Read as DD/MM (UK, EU, AU)"));
        QVERIFY(pane.view.notesBanner()->isVisible());
        QVERIFY(pane.view.showsGrid());

        // One year settles both rows, so the year banner has nothing left to say. The other
        // banners don't hang on it, as the balance banner shows.
        pane.model->setYear(2025, QStringLiteral("Set Year"));
        settle();
        QVERIFY(!pane.view.yearBanner()->isVisible());
        QVERIFY(pane.view.balanceBanner()->isVisible());
    }

    void whollyScanned() {
        ReviewStatement s = statement({account(false, 0, 0)}, 2);
        s.scannedPages = {1, 2};
        Pane pane({s});
        // With no text read there is nothing to balance, so the scan banner stands without the
        // balance banner.
        QVERIFY(!pane.view.balanceBanner()->isVisible());
        QVERIFY(pane.view.scannedBanner()->isVisible());
        QVERIFY(pane.view.scannedBanner()->title().startsWith(
            QStringLiteral("This statement is a scan. Scanned pages aren’t supported in ")));
        QVERIFY(!pane.view.showsGrid());
        QCOMPARE(pane.view.noRowsPane()->symbol(), QStringLiteral("doc.viewfinder"));
        QCOMPARE(pane.view.noRowsPane()->titleLabel()->text(), QStringLiteral("No text to read"));
        QVERIFY(!pane.view.header()->exportButton()->isEnabled());

        // The same empty account without scanned pages: the pane gives another reason, and the
        // balance banner is back.
        Pane empty({statement({account(false, 0, 0)})});
        QCOMPARE(empty.view.noRowsPane()->titleLabel()->text(),
                 QStringLiteral("No transactions found"));
        QVERIFY(empty.view.balanceBanner()->isVisible());
    }

    // However little room the pane leaves it, the explanation wraps in full,
    // in a column no wider than the pane allows; a short pane scrolls to it.
    void noRowsExplanationWrapsInFull_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("short and narrow") << QSize(300, 90);
        QTest::newRow("short") << QSize(900, 120);
        QTest::newRow("roomy") << QSize(900, 600);
    }
    void noRowsExplanationWrapsInFull() {
        QFETCH(QSize, size);
        NoRowsPane pane;
        pane.update(statement({account(false, 0, 0)}));
        pane.resize(size);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QLabel *detail = pane.detailLabel();
        QVERIFY(detail->width() <= NoRowsPane::columnWidth);
        // The label must also use the room it has: up to 50 pixels may go to margins and the like,
        // so a pane 300 wide needs at least 250, or the full column if that is less.
        QVERIFY(detail->width() >= std::min(NoRowsPane::columnWidth, size.width() - 50));
        // heightForWidth() is the height the wrapped text needs at this width; less would cut off
        // its last lines.
        QVERIFY2(detail->height() >= detail->heightForWidth(detail->width()),
                 qPrintable(QString("%1 high, needs %2")
                                .arg(detail->height())
                                .arg(detail->heightForWidth(detail->width()))));
        // Measured in the label's parent and not in the visible part, since a short pane may
        // scroll to reach the end of the text.
        QVERIFY(detail->geometry().bottom() < detail->parentWidget()->height());
    }

    void yearField_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        // 1899 and 2201 are refused and 2200 is accepted, which fixes the upper limit exactly. A
        // leading plus sign passes, a space between the digits doesn't, and 30 digits would
        // overflow an int and must be refused rather than wrapped into some year.
        QTest::newRow("1899") << "1899" << false;
        QTest::newRow("2201") << "2201" << false;
        QTest::newRow("20 00") << "20 00" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("+1999") << "+1999" << true;
        QTest::newRow("2200") << "2200" << true;
        QTest::newRow("-2000") << "-2000" << false;
        QTest::newRow("30 digits") << QString(30, u'7') << false;
    }
    void yearField() {
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        Pane pane({undated()});
        YearBanner *banner = pane.view.yearBanner();
        QCOMPARE(banner->yearField()->text(), QString::number(QDate::currentDate().year()));
        banner->yearField()->setText(text);
        QCOMPARE(banner->setButton()->isEnabled(), enabled);
        // Return has to follow the same rule as the button. With a refused text it beeps once,
        // leaves both rows without a year and adds no undo step; with a good one it sets both rows
        // in a single undo step.
        QTest::keyClick(banner->yearField(), Qt::Key_Return);
        settle();
        QCOMPARE(pane.beeps, enabled ? 0 : 1);
        QCOMPARE(pane.model->selected()->yearUnknownCount(), enabled ? 0 : 2);
        QCOMPARE(pane.undo.count(), enabled ? 1 : 0);
    }

    void typedYearSurvivesOtherChanges() {
        ReviewStatement s = undated();
        // A third row gives the test something to edit apart from the two undated ones, so the
        // banner stays up during the change.
        s.accounts[0].rows.append(row(5));
        Pane pane({s});
        YearBanner *banner = pane.view.yearBanner();
        banner->yearField()->setText(QStringLiteral("2019"));
        // This refreshes the pane for a reason unrelated to years, and that must not overwrite
        // what is being typed.
        pane.model->setDescription(QStringLiteral("changed"), pane.row(2).id);
        settle();
        QCOMPARE(banner->yearField()->text(), QStringLiteral("2019"));
        // Gone and back: the field starts again at this year.
        pane.model->setYear(2019, QStringLiteral("Set Year"));
        settle();
        QVERIFY(!banner->isVisible());
        // Undo brings back the rows without a year, and the banner with them.
        pane.undo.undo();
        settle();
        QVERIFY(banner->isVisible());
        QCOMPARE(banner->yearField()->text(), QString::number(QDate::currentDate().year()));

        // Another statement with rows of no year starts its own field too.
        banner->yearField()->setText(QStringLiteral("2018"));
        const ReviewStatement other = undated();
        // The banner is wanted before and after this switch, so it need not disappear in between.
        // The field must therefore start again because the statement is another one, not just
        // because the banner was hidden.
        pane.model->setStatements({pane.model->statements().first(), other});
        pane.model->setSelectedID(other.id);
        settle();
        QVERIFY(banner->isVisible());
        QCOMPARE(banner->yearField()->text(), QString::number(QDate::currentDate().year()));
    }

    void notes() {
        ReviewStatement s = statement({balanced()});
        // A known note is turned into a full sentence for the banner; one it doesn't know, such as
        // the one added below, is shown as it stands.
        s.warnings = {QStringLiteral("check number not found")};
        Pane pane({s});
        NotesBanner *banner = pane.view.notesBanner();
        QCOMPARE(banner->title(), QStringLiteral("1 note from reading this statement"));
        QCOMPARE(banner->detail(), QStringLiteral("The check number wasn’t found."));
        // One note is already shown in full, so there is nothing to expand.
        QVERIFY(banner->toggleButton()->isHidden());

        s.warnings.append(QStringLiteral("something else"));
        // Notes come from two places: two warnings of the statement and then one note of its
        // account make 3, listed in that order. Collapsed, the banner shows the first.
        s.accounts[0].notes = {QStringLiteral("date is outside the statement period")};
        pane.model->setStatements({s});
        settle();
        QCOMPARE(banner->title(), QStringLiteral("3 notes from reading this statement"));
        QCOMPARE(banner->detail(), QStringLiteral("The check number wasn’t found."));
        QCOMPARE(banner->toggleButton()->text(), QStringLiteral("Show All"));
        banner->toggleButton()->click();
        QCOMPARE(banner->detail(), QStringLiteral("• The check number wasn’t found.\n• something "
                                                  "else\n• The date is outside the statement "
                                                  "period."));
        QCOMPARE(banner->toggleButton()->text(), QStringLiteral("Show Less"));
        // Expanded stays through a change of the statement.
        pane.model->setDescription(QStringLiteral("x"), pane.row(0).id);
        settle();
        QVERIFY(banner->expanded());
    }

    void balanceBannerActions() {
        // 0 + 100000 falls short of the closing 101234 by 1234, which the title shows as 12.34.
        ReviewStatement s = statement({account(false, 0, 101234, {{100000, {}}})});
        Pane pane({s});
        BalanceBanner *banner = pane.view.balanceBanner();
        QCOMPARE(banner->title(), QStringLiteral("Doesn’t balance: off by 12.34"));
        // isVisibleTo() asks whether the button would show if the banner did, so the answer
        // doesn't depend on the windows around it.
        QVERIFY(!banner->likelyRowsButton()->isVisibleTo(banner));
        QVERIFY(banner->exportAnywayButton()->isVisibleTo(banner));
        QVERIFY(!banner->undoCheckedButton()->isVisibleTo(banner));
        banner->exportAnywayButton()->click();
        // The button accepts nothing by itself: it names the account to confirm in the model. The
        // next two lines stand in for the user's answer, accepting the gap and then clearing the
        // question.
        QCOMPARE(pane.model->confirmAccount(), pane.account().id);
        pane.model->confirmBalance(pane.account().id, true);
        pane.model->setConfirmAccount({});
        settle();
        QCOMPARE(banner->content().state, BalanceBannerContent::State::gapAccepted);
        QVERIFY(banner->undoCheckedButton()->isVisibleTo(banner));
        // Taking the acceptance back returns the banner to the plain gap, since the sums
        // themselves never changed.
        banner->undoCheckedButton()->click();
        settle();
        QCOMPARE(banner->content().state, BalanceBannerContent::State::gap);

        // The balances editor: a refused text beeps and comes back; empty removes the end.
        banner->openEndsEditor();
        EditField *closing = banner->endsEditor()->closingField();
        closing->setFocus();
        // Whether the field really gets focus depends on the window system, so the count expected
        // is 1 with focus and 0 without.
        QCOMPARE(pane.model->editingCells(), 0 + int(closing->hasFocus()));
        closing->setText(QStringLiteral("lots"));
        QTest::keyClick(closing, Qt::Key_Return);
        QCOMPARE(pane.beeps, 1);
        // The refused text gives way to the balance still in the model, 101234 written as 1012.34.
        QCOMPARE(closing->text(), QStringLiteral("1012.34"));
        // Unlike the text above, an empty field is a valid entry: it removes the closing balance,
        // and without that end the account can no longer be checked.
        closing->setText(QString());
        QTest::keyClick(closing, Qt::Key_Return);
        settle();
        QCOMPARE(pane.account().closing, std::nullopt);
        QCOMPARE(banner->content().state, BalanceBannerContent::State::unchecked);
        QCOMPARE(pane.undo.undoText(), QStringLiteral("Edit Balances"));
    }

    void narrowBalanceBannerStacksItsButtons() {
        ModelFixture fixture({statement({account(false, 0, 101234, {{100000, {}}})})});
        BalanceBanner banner(fixture.model.get(), nullptr);
        banner.update(fixture.account(), 2);
        banner.setPresent(true);
        banner.resize(1000, 100);
        // At 1000 the buttons fit beside the text, at 560 they have to go below each other; the
        // turning point lies somewhere between.
        QVERIFY(!banner.buttonsStacked());
        banner.resize(560, 100);
        QVERIFY(banner.buttonsStacked());
    }

    // At the screen's right edge the balances popup is moved onto the screen,
    // still under the button; Escape closes it and abandons what was typed.
    void balancesPopupStaysOnScreenAndEscapeClosesIt() {
        ModelFixture fixture({statement({account(false, 0, 101234, {{100000, {}}})})});
        BalanceBanner banner(fixture.model.get(), nullptr);
        banner.update(fixture.account(), 0);
        banner.setPresent(true);
        const QRect screen = banner.screen()->availableGeometry();
        // The banner ends at the right edge of the screen, so a popup wider than the room beside
        // its button would run off it unless moved.
        banner.setGeometry(screen.right() - 700, screen.top() + 100, 700, 100);
        banner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&banner));
        banner.balancesButton()->click();
        // The editor sits in a popup that is a window of its own, so window() gives the popup and
        // not the banner.
        QWidget *popup = banner.endsEditor()->window();
        QVERIFY(popup->isVisible());
        QVERIFY2(screen.contains(popup->frameGeometry()),
                 qPrintable(QString("popup right %1, screen right %2")
                                .arg(popup->frameGeometry().right())
                                .arg(screen.right())));
        // Mapped to global coordinates, because the popup's position is given in those too.
        const QRect button(banner.balancesButton()->mapToGlobal(QPoint()),
                           banner.balancesButton()->size());
        QVERIFY(popup->y() > button.bottom());

        EditField *opening = banner.endsEditor()->openingField();
        opening->setFocus();
        opening->setText(QStringLiteral("5"));
        QTest::keyClick(opening, Qt::Key_Escape);
        QVERIFY(!popup->isVisible());
        settle();
        // Hiding the popup also takes focus from the field, so this makes sure that neither Escape
        // nor the loss of focus stores the typed 5.
        QCOMPARE(fixture.account().opening, 0);
    }
};

// Registers the class with the shared test registry, as the other test files do, so there is no
// main() here.
TAMBERLODE_TEST(StatementViewTest)
#include "StatementViewTest.moc"
