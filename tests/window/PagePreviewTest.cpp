/*
 * Drives a real preview widget over an AppModel and checks what a user would meet: page sizes and
 * places, scrolling, selection in both directions, the focus frame, accessible names and
 * rendering. A test sets statements on the model, builds the preview, calls show() to give the
 * pages an exact width, then changes the model or sends input and reads back widgets, scroll bar
 * or pixels. Results that arrive through the event loop are awaited with the QTRY macros. Page
 * widgets exist only near the view, so they are looked up again after scrolling.
 */
#include "TamberlodeApp/window/PagePreview.h"
#include "Platform/Desktop.h"
#include "Platform/PdfBytes.h"
#include "Platform/PdfDocument.h"
#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/model/PageImages.h"
#include "TamberlodeApp/window/PageCanvas.h"
#include "TamberlodeApp/window/PageGeometry.h"
#include "tests/TestRegistry.h"
#include "tests/support/RawPdf.h"

#include <QAccessible>
#include <QFile>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::testing;

namespace {

// In points. At the common page width of 212 such a page is 792 × 212 / 612, about 274.35, tall.
constexpr QSizeF letter(612, 792);

// The page is 1-based here and 0 means none, while PageCanvas::page() is 0-based.
ReviewRow rowAt(int page, std::optional<QRectF> box) {
    return {.id = QUuid::createUuid(), .description = "Row", .page = page, .box = box};
}

// The preview's page widgets, in page order.
QList<PageCanvas *> pages(const PagePreview &preview) {
    // findChildren() follows the order of the child list, not of the pages, and scrolling creates
    // widgets out of page order. Tests index the result, so it is sorted.
    QList<PageCanvas *> canvases = preview.findChildren<PageCanvas *>();
    std::sort(canvases.begin(), canvases.end(),
              [](const PageCanvas *a, const PageCanvas *b) { return a->page() < b->page(); });
    return canvases;
}

// The widget of the 0-based page, scrolled into view first.
PageCanvas *pageInView(PagePreview &preview, int page) {
    // A page already in view is returned without touching the scroll bar. The intersection check
    // matters because a neighbour just outside the view has a widget as well, and a click on it
    // would miss what the user can see.
    for (PageCanvas *canvas : pages(preview)) {
        if (canvas->page() == page && preview.viewport()->rect().intersects(canvas->geometry()))
            return canvas;
    }
    const QList<PageCanvas *> before = pages(preview);
    const int width = before.isEmpty() ? 0 : before.first()->width();
    // The tops are worked out for letter pages at the width now shown, so this helper fits only
    // statements made of such pages.
    const QList<double> tops = PageGeometry::pageTops(QList<QSizeF>(page + 1, letter), width);
    preview.verticalScrollBar()->setValue(qFloor(tops[page]));
    // Scrolling changes which pages have widgets, so the list taken before it cannot be used here.
    for (PageCanvas *canvas : pages(preview)) {
        if (canvas->page() == page)
            return canvas;
    }
    return nullptr;
}

// Counts the paintings of a widget.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false passes the event on, so the watched widget still paints.
        return false;
    }
};

} // namespace

class PagePreviewTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Written once by initTestCase() and only read by the tests. It lies in m_dir, which is
    // removed with the test object.
    QString m_pdf;

    // Three letter pages, the third scanned. The first account has a row on
    // page 1, one on page 2, one without a page and one on page 3 without a
    // box; the second account a row on page 3.
    ReviewStatement statement(const QString &path) const {
        // The ids are new on every call, so two statements from here never share a row id.
        ReviewAccount first{.id = QUuid::createUuid()};
        first.rows = {rowAt(1, QRectF(100, 100, 200, 10)), rowAt(2, QRectF(100, 600, 200, 10)),
                      rowAt(0, std::nullopt), rowAt(3, std::nullopt)};
        ReviewAccount second{.id = QUuid::createUuid()};
        second.rows = {rowAt(3, QRectF(100, 300, 200, 10))};
        return {.id = QUuid::createUuid(),
                .name = "March",
                .url = QUrl::fromLocalFile(path),
                .fingerprint = "t-march",
                .pageSizes = {letter, letter, letter},
                .accounts = {first, second},
                .scannedPages = {3},
                .bytes = PdfBytes::read(path, PdfDocument::maxFileSize)};
    }

    // Tests take ids from the model's own rows through this, since another call to statement()
    // would give different ones.
    const ReviewRow &row(const AppModel &model, int account, int index) const {
        return model.statements()[0].accounts[account].rows[index];
    }

    // Shows a preview whose pages get `given` points of width.
    static void show(PagePreview &preview, int given, int height = 600) {
        // The frame and scroll bar take a width that depends on the style. The first size is a
        // guess; once the window is laid out, the difference between preview and viewport is
        // measured and added, so the viewport gets exactly `given`.
        preview.resize(given + 40, height);
        preview.show();
        // In a helper a failing QVERIFY returns only from the helper: the test is marked failed,
        // but its body goes on.
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        preview.resize(given + preview.width() - preview.viewport()->width(), height);
        QCoreApplication::processEvents();
    }

    // How far the point at `anchor` of page `page` (1-based) stands from
    // `anchor` of the view, for pages 472 points wide.
    static double offFromItsHeight(const PagePreview &preview, int page, double anchor) {
        // Pages 472 wide come from show(preview, 500, …), as 500 − 28 = 472. Another width would
        // make the result meaningless.
        const PageCanvas *canvas = nullptr;
        for (const PageCanvas *shown : pages(preview))
            canvas = shown->page() == page - 1 ? shown : canvas;
        if (!canvas)
            return qInf();
        const double onScreen = canvas->y() + anchor * 792 * 472 / 612;
        return onScreen - anchor * preview.viewport()->height();
    }

    // Looks for pixels clearly bluer than they are red. White paper, black text and greys have
    // equal channels and never count.
    static bool hasAccent(const QImage &image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qBlue(image.pixel(x, y)) > qRed(image.pixel(x, y)) + 40)
                    return true;
        return false;
    }

private slots:
    void initTestCase() {
        m_pdf = m_dir.filePath("march.pdf");
        RawPage page;
        page.content = textAt(100, 680, "Coffee 4.50");
        QFile file(m_pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(rawPdf({page, page, page}));
    }

    // Both run around every data row, so a test that changes the setting in its body, as the
    // animation test does, cannot affect the next one.
    void init() { Desktop::setReducedMotion(true); }
    void cleanup() { Desktop::setReducedMotion(std::nullopt); }

    void pagesTakeTheWidthLessPadding_data() {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("width");
        QTest::newRow("narrowest pane") << 240 << 212;
        QTest::newRow("wide") << 500 << 472;
        QTest::newRow("narrower than the floor") << 220 << 200;
    }

    void pagesTakeTheWidthLessPadding() {
        QFETCH(int, given);
        QFETCH(int, width);
        AppModel model(false);
        model.setStatements({statement(m_pdf)});
        PagePreview preview(model);
        show(preview, given);
        QVERIFY(pages(preview).size() >= 2); // those in view and the one below
        for (const PageCanvas *canvas : pages(preview)) {
            QCOMPARE(canvas->width(), width);
            // The height is rounded up, 274.35 to 275 at width 212, so no part of the page is cut
            // off.
            QCOMPARE(canvas->height(), qCeil(792.0 * width / 612));
        }
        // The second page stands at the rounded exact offset, 28 + 274.35 giving 302, not at the
        // sum of rounded heights. Rounding errors therefore do not add up down the column.
        QCOMPARE(pages(preview)[1]->y(), qRound(PageGeometry::padding * 2 + 792.0 * width / 612));
        // Beside the vertical bar, never wider than the view.
        QVERIFY(preview.verticalScrollBar()->isVisible());
        QCOMPARE(preview.horizontalScrollBar()->maximum(), 0);
    }

    // A PDF may give a page any size: one a trillion points tall takes the
    // largest height a widget can have, and the pages after it follow it.
    void pageTallerThanAnyWidget() {
        AppModel model(false);
        ReviewStatement tall = statement(m_pdf);
        // At width 212 the scale is 212, which would make the page 2.12e14 tall, far beyond both
        // an int and a widget's limit.
        tall.pageSizes[1] = QSizeF(1, 1e12);
        model.setStatements({tall});
        PagePreview preview(model);
        show(preview, 240);
        QCOMPARE(pages(preview)[1]->height(), QWIDGETSIZE_MAX);
        QScrollBar *bar = preview.verticalScrollBar();
        bar->setValue(bar->maximum());
        const PageCanvas *last = pages(preview).last();
        QCOMPARE(last->page(), 2);
        // A widget's y is relative to the viewport, so adding the bar's value gives its place in
        // the column: three paddings, one letter page and the capped page. This holds while one
        // step of the bar is one pixel.
        QCOMPARE(last->y() + bar->value(),
                 qRound(3 * PageGeometry::padding + 792.0 * 212 / 612 + QWIDGETSIZE_MAX));
    }

    // However many pages, only those in view and one either side have a
    // widget, placed where the whole column would put them, down to the last.
    void longStatementMakesWidgetsForThePagesInView() {
        AppModel model(false);
        // The local hides the member function of the same name from its own initialiser on, hence
        // this->.
        ReviewStatement statement = this->statement(m_pdf);
        statement.pageSizes = QList<QSizeF>(200000, letter);
        statement.scannedPages = {150001};
        model.setStatements({statement});
        PagePreview preview(model);
        show(preview, 240, 600);
        QScrollBar *bar = preview.verticalScrollBar();
        // The column is 14 + 200000 × 288.35, about 57.7 million, which fits an int, so the bar
        // can count in pixels.
        QCOMPARE(bar->maximum(), qCeil(PageGeometry::columnHeight(statement.pageSizes, 212)) -
                                     preview.viewport()->height());
        // Tops are at 14, about 302 and about 591, so the third page just enters the view and the
        // fourth, at about 879, is the neighbour below.
        QCOMPARE(pages(preview).size(), 4); // pages 1 to 3 in view, 4 below
        // One target is far down and the next far back up, so widgets have to be replaced in both
        // directions.
        for (const int page : {150000, 1234}) {
            bar->setValue(
                qRound(PageGeometry::pageTops(QList<QSizeF>(page + 1, letter), 212)[page]));
            const QList<PageCanvas *> shown = pages(preview);
            QCOMPARE(shown.size(), 5); // one above, three in view, one below
            QCOMPARE(shown.first()->page(), page - 1);
            // The bar takes whole numbers while page tops are fractions, which can leave the page
            // one pixel off.
            QVERIFY(qAbs(shown[1]->y()) <= 1);
            // scannedPages counts from 1, so 150001 there is the page with index 150000 here.
            QCOMPARE(QAccessible::queryAccessibleInterface(shown[1])->text(QAccessible::Name),
                     page == 150000 ? QString("Page 150001, scanned, not read")
                                    : QString("Page %1").arg(page + 1));
        }
        bar->setValue(bar->maximum());
        const PageCanvas *last = pages(preview).last();
        QCOMPARE(last->page(), 199999);
        // QRect::bottom() is top + height − 1, so 1 is added to reach the true lower edge.
        QCOMPARE(last->geometry().bottom() + 1 + qRound(PageGeometry::padding),
                 preview.viewport()->height());
    }

    // A column taller than an int counts (pages of a long roll, many of
    // them) scrolls from its first page to its last, and the keys move it.
    void columnTallerThanAnIntScrollsToItsEnd() {
        AppModel model(false);
        ReviewStatement statement = this->statement(m_pdf);
        // At width 212 each page is about 13856 tall, and 200000 of them with padding come to
        // about 2.77e9, above the largest int, 2147483647.
        statement.pageSizes = QList<QSizeF>(200000, QSizeF(612, 40000));
        model.setStatements({statement});
        PagePreview preview(model);
        show(preview, 240, 600);
        QVERIFY(PageGeometry::columnHeight(statement.pageSizes, 212) > INT_MAX);
        QScrollBar *bar = preview.verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        // Index 0 is the neighbour above the view, so index 1 is the first page in view. Halfway
        // down that is page 100000 or the one beside it.
        const int middle = pages(preview)[1]->page();
        QVERIFY2(qAbs(middle - 100000) <= 1, qPrintable(QString::number(middle)));
        // Finds the page anew on each call, so it does not depend on a widget surviving the
        // scroll.
        const auto top = [&] {
            for (const PageCanvas *canvas : pages(preview))
                if (canvas->page() == middle)
                    return canvas->y();
            return INT_MIN;
        };
        const int before = top();
        QTest::keyClick(&preview, Qt::Key_PageUp);
        // Page Up moves the pages down by one view height. An int cannot give every pixel of this
        // column its own step, so a few pixels of difference are allowed.
        QVERIFY(qAbs(top() - before - preview.viewport()->height()) <= 3);
        bar->setValue(bar->maximum());
        const PageCanvas *last = pages(preview).last();
        QCOMPARE(last->page(), 199999);
        QVERIFY(qAbs(last->geometry().bottom() + 1 + PageGeometry::padding -
                     preview.viewport()->height()) <= 1);
    }

    void accessibilityLabels() {
        AppModel model(false);
        model.setStatements({statement(m_pdf)});
        PagePreview preview(model);
        show(preview, 240);
        QCOMPARE(QAccessible::queryAccessibleInterface(&preview)->text(QAccessible::Name),
                 QString("Statement pages"));
        const QStringList names{"Page 1", "Page 2", "Page 3, scanned, not read"};
        // At this width and height all three pages have a widget: the first two in view and the
        // third just at its lower end or next to it.
        for (int i = 0; i < 3; ++i) {
            QAccessibleInterface *page = QAccessible::queryAccessibleInterface(pages(preview)[i]);
            QCOMPARE(page->text(QAccessible::Name), names[i]);
            QCOMPARE(page->role(), QAccessible::Graphic);
            QCOMPARE(page->childCount(), 0); // the boxes are not announced
        }
    }

    // The preview is a focus stop that shows it has the focus, and the keys
    // scroll its pages.
    void focusShowsAndKeysScroll() {
        AppModel model(false);
        model.setStatements({statement(m_pdf)});
        PagePreview preview(model);
        show(preview, 240, 400);
        // A widget gets keyboard focus only while its window is active, so this has to come before
        // the focus checks.
        preview.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&preview));
        QCOMPARE(preview.focusPolicy() & Qt::TabFocus, Qt::TabFocus);
        const QColor highlight = preview.palette().color(QPalette::Highlight);
        // Samples the left edge, the top edge and the lower right corner, so a frame missing on
        // one of those sides is noticed. The grab is of the viewport, without the scroll bars.
        const auto edge = [&] {
            const QImage image = preview.viewport()->grab().toImage();
            return QList<QColor>{image.pixelColor(0, image.height() / 2),
                                 image.pixelColor(image.width() / 2, 1),
                                 image.pixelColor(image.width() - 2, image.height() - 1)};
        };
        preview.clearFocus();
        QVERIFY(!edge().contains(highlight));
        preview.setFocus(Qt::TabFocusReason);
        QCOMPARE(edge(), QList<QColor>(3, highlight));

        QScrollBar *bar = preview.verticalScrollBar();
        QTest::keyClick(&preview, Qt::Key_PageDown);
        // The column is about 879 tall and the view about 400, leaving enough range for a page
        // step and a single step before the bar stops at its end.
        QCOMPARE(bar->value(), bar->pageStep());
        QTest::keyClick(&preview, Qt::Key_Down);
        QCOMPARE(bar->value(), bar->pageStep() + bar->singleStep());
        QCOMPARE(edge(), QList<QColor>(3, highlight)); // still framed after scrolling
        QTest::keyClick(&preview, Qt::Key_PageUp);
        QCOMPARE(bar->value(), bar->singleStep());

        preview.clearFocus();
        QVERIFY(!edge().contains(highlight));
    }

    // Box (100, 100, 200, 10) on a page 212 wide: highlight from (96, 98)
    // to (308, 112) points, times 212/612.
    void selectedRowIsFilledInItsBox() {
        AppModel model(false);
        model.setStatements({statement(m_pdf)});
        PagePreview preview(model);
        show(preview, 240);
        PageCanvas *canvas = pages(preview)[0];
        const double s = 212.0 / 612;
        const QRectF box(96 * s, 98 * s, 212 * s, 14 * s);
        // toAlignedRect() rounds outwards, so the check that nothing is coloured yet covers every
        // pixel the box touches.
        QVERIFY(!hasAccent(canvas->grab(box.toAlignedRect()).toImage()));

        model.setRowSelection({row(model, 0, 0).id});
        // The box is only about 4.9 pixels high. Taking 2 off each side leaves one row of pixels
        // well within it, away from blended edges.
        QTRY_VERIFY(hasAccent(canvas->grab(box.toRect().adjusted(2, 2, -2, -2)).toImage()));
        const QImage around = canvas->grab().toImage();
        // The areas above, below, left and right of the box each stop a pixel short of it, so a
        // blended edge does not count as spilling over.
        for (const QRect &outside :
             {QRect(0, 0, 212, qFloor(box.top()) - 1), QRect(0, qCeil(box.bottom()) + 1, 212, 200),
              QRect(0, 0, qFloor(box.left()) - 1, 100), QRect(qCeil(box.right()) + 1, 0, 50, 100)})
            QVERIFY2(!hasAccent(around.copy(outside)), qPrintable(QString::number(outside.y())));
        // Only this page shows it.
        QVERIFY(!hasAccent(pages(preview)[1]->grab().toImage()));
    }

    void clickSelectsTheRowInItsAccount_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QPointF>("point"); // PDF points on the page
        QTest::addColumn<int>("account");
        QTest::addColumn<int>("row");
        QTest::newRow("other account") << 2 << QPointF(200, 305) << 1 << 0;
        // The row's box starts at (100, 100), but the highlight reaches 4 to the left and 2 above,
        // so (97, 99) still hits it.
        QTest::newRow("box edge, this account") << 0 << QPointF(97, 99) << 0 << 0;
    }

    void clickSelectsTheRowInItsAccount() {
        QFETCH(int, page);
        QFETCH(QPointF, point);
        QFETCH(int, account);
        QFETCH(int, row);
        AppModel model(false);
        model.setStatements({statement(m_pdf)});
        // Two selected rows: a click replaces them with one.
        model.setRowSelection({this->row(model, 0, 0).id, this->row(model, 0, 1).id});
        PagePreview preview(model);
        // 28 goes to padding, leaving pages 612 wide: scale 1, where a point on the page is also a
        // pixel of the widget.
        show(preview, 612 + 28);
        QTest::mouseClick(pageInView(preview, page), Qt::LeftButton, {}, point.toPoint());
        QCOMPARE(model.accountIndex(), account);
        QCOMPARE(model.rowSelection(), QSet<QUuid>{this->row(model, account, row).id});
    }

    void clickBesideTheBoxesSelectsNothing() {
        AppModel model(false);
        model.setStatements({statement(m_pdf)});
        const QUuid selected = row(model, 0, 1).id;
        model.setRowSelection({selected});
        PagePreview preview(model);
        show(preview, 612 + 28);
        // The highlight starts at x = 96, so 95 is the nearest whole pixel beside it. The
        // selection must stay as it was, not be cleared.
        QTest::mouseClick(pages(preview)[0], Qt::LeftButton, {}, QPoint(95, 105));
        QCOMPARE(model.rowSelection(), QSet<QUuid>{selected});
    }

    // With reduced motion the view jumps so that the row rests at the height
    // it has on its page.
    void scrollBringsTheRowToItsHeight_data() {
        // Anchors are the middle of the row's box over the page height: a box at 600, 10 high,
        // gives 605 / 792. A row without a box uses 0, the top of its page.
        QTest::addColumn<int>("account");
        QTest::addColumn<int>("row");
        QTest::addColumn<double>("anchor");
        QTest::newRow("page 2, low on it") << 0 << 1 << 605.0 / 792;
        QTest::newRow("page 3 without a box: its top") << 0 << 3 << 0.0;
        QTest::newRow("page 3, other account") << 1 << 0 << 305.0 / 792;
    }

    void scrollBringsTheRowToItsHeight() {
        QFETCH(int, account);
        QFETCH(int, row);
        QFETCH(double, anchor);
        AppModel model(false);
        model.setStatements({statement(m_pdf)});
        PagePreview preview(model);
        show(preview, 500, 400);
        QCOMPARE(preview.verticalScrollBar()->value(), 0);
        const ReviewRow target = this->row(model, account, row);
        // The account is switched before the selection, as the target row belongs to that account.
        model.setAccountIndex(account);
        model.setRowSelection({target.id});
        // Both pages used lie below the first view, so the bar must leave 0. For page 2 it goes to
        // about 639 + 0.764 × (611 − 400), roughly 800.
        QTRY_VERIFY(preview.verticalScrollBar()->value() != 0);
        // The point at `anchor` of the page stands at `anchor` of the view.
        const double off = offFromItsHeight(preview, target.page, anchor);
        QVERIFY2(qAbs(off) <= 1, qPrintable(QString::number(off)));
    }

    // Another account of the statement, with nothing selected in it, shows
    // its first row at that row's height, wherever the last account was.
    void anotherAccountShowsItsFirstRow_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("row"); // selected in `from`
        QTest::addColumn<int>("to");
        QTest::addColumn<double>("anchor");
        QTest::newRow("from page 3 back to page 1") << 1 << 0 << 0 << 105.0 / 792;
        QTest::newRow("from page 2 on to page 3") << 0 << 1 << 1 << 305.0 / 792;
    }

    void anotherAccountShowsItsFirstRow() {
        QFETCH(int, from);
        QFETCH(int, row);
        QFETCH(int, to);
        QFETCH(double, anchor);
        AppModel model(false);
        model.setStatements({statement(m_pdf)});
        PagePreview preview(model);
        show(preview, 500, 400);
        model.setAccountIndex(from);
        model.setRowSelection({this->row(model, from, row).id});
        QTRY_VERIFY(preview.verticalScrollBar()->value() != 0);
        // With reduced motion the first scroll is a single jump, so this is a resting position and
        // not a step on the way.
        const int before = preview.verticalScrollBar()->value();
        model.setAccountIndex(to);
        QTRY_VERIFY(preview.verticalScrollBar()->value() != before);
        const double off = offFromItsHeight(preview, this->row(model, to, 0).page, anchor);
        QVERIFY2(qAbs(off) <= 1, qPrintable(QString::number(off)));
        // Letting go of a later selection leaves the view where it is.
        model.setRowSelection({this->row(model, to, 0).id});
        model.setRowSelection({});
        QCoreApplication::processEvents();
        QVERIFY(qAbs(offFromItsHeight(preview, this->row(model, to, 0).page, anchor)) <= 1);
    }

    void scrollIsAnimatedWithoutReducedMotion() {
        // Overrides what init() set; cleanup() runs afterwards even if the test fails.
        Desktop::setReducedMotion(false);
        AppModel model(false);
        model.setStatements({statement(m_pdf)});
        PagePreview preview(model);
        show(preview, 500, 400);
        const ReviewRow target = row(model, 0, 1);
        model.setRowSelection({target.id});
        QCoreApplication::processEvents();
        // The target is at roughly 800, so a value below 100 right after the change shows that the
        // view has not jumped.
        QVERIFY(preview.verticalScrollBar()->value() < 100); // not there at once
        // It gets where the jump would have gone.
        QTRY_VERIFY(qAbs(offFromItsHeight(preview, 2, 605.0 / 792)) <= 1);
    }

    void rowWithoutAPageNeitherScrollsNorHighlights() {
        AppModel model(false);
        model.setStatements({statement(m_pdf)});
        PagePreview preview(model);
        show(preview, 240, 300);
        // Starting away from 0 makes a scroll to the top of the column visible as well, not only
        // one further down.
        preview.verticalScrollBar()->setValue(120);
        QList<QImage> before;
        for (PageCanvas *canvas : pages(preview))
            before.append(canvas->grab().toImage());
        model.setRowSelection({row(model, 0, 2).id});
        // Something that must not happen cannot be awaited, so the test leaves time for a scroll
        // and then compares.
        QTest::qWait(50);
        QCOMPARE(preview.verticalScrollBar()->value(), 120);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(pages(preview)[i]->grab().toImage(), before[i]);
    }

    // Only pages in view are rendered, and only at a width that has settled.
    void rendersVisiblePagesAtASettledWidth() {
        AppModel model(false);
        model.setStatements({statement(m_pdf)});
        QSignalSpy stored(model.images(), &PageImages::imageStored);
        PagePreview preview(model);
        show(preview, 240, 200);
        const QUuid id = model.statements()[0].id;
        // Images are asked for at twice the widget's width, 2 × 212 = 424. A view 200 high shows
        // only page 1; page 2, at about 302, has a widget but must not be rendered.
        const QString first = PageImages::key(id, 0, 424);
        QTRY_VERIFY(!stored.isEmpty());
        // Waits for running renders to finish before counting, so a second image still on its way
        // would be caught.
        QTRY_COMPARE(model.images()->rendering(), 0);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0][0].toString(), first);
        QCOMPARE(pages(preview)[0]->imageKey(), first);

        // Two resizes in a row stand for dragging the pane's edge. The widths go 212, 262, 312,
        // and only the last may be rendered, as 624; an image at 524 would be stored second and
        // fail the checks below.
        preview.resize(preview.width() + 50, 200);
        QCoreApplication::processEvents();
        preview.resize(preview.width() + 50, 200);
        QCoreApplication::processEvents();
        QCOMPARE(pages(preview)[0]->imageKey(), QString());
        QTRY_COMPARE(pages(preview)[0]->imageKey(), PageImages::key(id, 0, 624));
        QTRY_COMPARE(stored.size(), 2);
        QCOMPARE(stored[1][0].toString(), PageImages::key(id, 0, 624));
    }

    void failedPageIsNotAskedForAgainAndAgain() {
        const QString letter = m_dir.filePath("letter.pdf");
        QFile file(letter);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Dear reader, this is not a PDF.");
        // Closed before statement() reads the path, so that the text is on disk and not still in
        // the file's buffer.
        file.close();
        AppModel model(false);
        model.setStatements({statement(letter)});
        PagePreview preview(model);
        PaintCounter counter;
        show(preview, 240, 200);
        // The key is set even though the bytes are no PDF, so it tells what was asked for, not
        // that an image arrived.
        QTRY_VERIFY(!pages(preview)[0]->imageKey().isEmpty());
        pages(preview)[0]->installEventFilter(&counter);
        // Forces a paint after the request was made, the moment at which a failed page could be
        // asked for again.
        pages(preview)[0]->update();
        QTRY_VERIFY(counter.paints > 0);
        QTRY_COMPARE(model.images()->rendering(), 0);
        const int paints = counter.paints;
        // A cycle of failing, repainting and asking again would raise the count within this time.
        // A steady count and no running render show that the failure is remembered.
        QTest::qWait(300);
        QCOMPARE(counter.paints, paints);
        QCOMPARE(model.images()->rendering(), 0);
    }

    void closingTheStatementEmptiesThePreview() {
        AppModel model(false);
        model.setStatements({statement(m_pdf)});
        PagePreview preview(model);
        show(preview, 240, 200);
        // Copied out first, as the statement is no longer in the model when the id is needed
        // again.
        const QUuid id = model.statements()[0].id;
        // Waits until there is something to drop; otherwise the last check would pass without
        // images ever having been held.
        QTRY_VERIFY(model.images()->holds(id));
        model.setStatements({});
        QTRY_COMPARE(pages(preview).size(), 0);
        QVERIFY(!model.images()->holds(id));
    }
};

TAMBERLODE_TEST(PagePreviewTest)
#include "PagePreviewTest.moc"
