/*
 * Checks the arithmetic that stacks statement pages in a column and maps points on a page to
 * places in the view, with plain numbers and no window or PDF. Table-driven checks come in pairs:
 * a _data() slot fills the rows and the slot of the same name runs once per row, reading columns
 * by name with QFETCH. The expected values rest on a few constants: 14 of padding around pages, a
 * floor of 200 on the page width and a highlight margin of 4 by 2 points. Changing one of those
 * means reworking the tables.
 */
#include "TamberlodeApp/window/PageGeometry.h"
#include "tests/TestRegistry.h"

#include <QtTest>

using namespace tamberlode;

// QTest stores column values by metatype, so an optional box must have one to be a column.
Q_DECLARE_METATYPE(std::optional<QRectF>)

class PageGeometryTest : public QObject {
    Q_OBJECT

private slots:
    // The width is what is given less 14 on either side, but at least 200: 240 − 28 = 212, 228 −
    // 28 meets the floor exactly, and 227 − 28 = 199 is raised to it.
    void pageWidth_data() {
        QTest::addColumn<double>("given");
        QTest::addColumn<double>("width");
        QTest::newRow("narrowest pane") << 240.0 << 212.0;
        QTest::newRow("wide") << 500.0 << 472.0;
        QTest::newRow("at the floor") << 228.0 << 200.0;
        QTest::newRow("below the floor") << 227.0 << 200.0;
        QTest::newRow("nothing") << 0.0 << 200.0;
    }

    void pageWidth() {
        QFETCH(double, given);
        QFETCH(double, width);
        QCOMPARE(PageGeometry::pageWidth(given), width);
    }

    void pagesScale_data() {
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("height");
        QTest::newRow("letter at 306") << QSizeF(612, 792) << 0.5 << 396.0;
        QTest::newRow("landscape") << QSizeF(792, 612) << 306.0 / 792 << 612 * 306.0 / 792;
        // A page narrower than one point counts as one point wide: the scale is 306 / 1, not 306 /
        // 0.5, and the height 2 × 306 = 612.
        QTest::newRow("narrower than a point") << QSizeF(0.5, 2) << 306.0 << 612.0;
    }

    void pagesScale() {
        QFETCH(QSizeF, page);
        QFETCH(double, scale);
        QFETCH(double, height);
        QCOMPARE(PageGeometry::scale(page, 306), scale);
        QCOMPARE(PageGeometry::displayHeight(page, 306), height);
    }

    // Each top is the previous one plus that page's own scaled height plus 14, so mixed sizes are
    // not evenly spaced. An empty column still has its padding above and below, 28.
    void pagesStackWithPadding() {
        const QList<QSizeF> pages{{612, 792}, {792, 612}, {612, 792}};
        const QList<double> tops = PageGeometry::pageTops(pages, 306);
        QCOMPARE(tops, (QList<double>{14, 14 + 396 + 14, 14 + 396 + 14 + 612.0 * 306 / 792 + 14}));
        QCOMPARE(PageGeometry::columnHeight(pages, 306), tops[2] + 396 + 14);
        QCOMPARE(PageGeometry::columnHeight({}, 306), 28.0);
    }

    // Pages at 14, 424 and 834, each 396 tall.
    void pagesBetween_data() {
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("the top") << 0.0 << 300.0 << 0 << 0;
        QTest::newRow("across a gap") << 100.0 << 500.0 << 0 << 1;
        // The first page ends at 14 + 396 = 410, so a range starting at 412 touches only the
        // second.
        QTest::newRow("in the gap above the second") << 412.0 << 600.0 << 1 << 1;
        QTest::newRow("from inside the second") << 500.0 << 2000.0 << 1 << 2;
        // The last page ends at 1230. A range wholly past it still names that page instead of an
        // empty span.
        QTest::newRow("below the last") << 1240.0 << 1300.0 << 2 << 2;
    }

    void pagesBetween() {
        QFETCH(double, top);
        QFETCH(double, bottom);
        QFETCH(int, first);
        QFETCH(int, last);
        const QList<double> tops = PageGeometry::pageTops(QList<QSizeF>(3, {612, 792}), 306);
        const PageGeometry::PageSpan span = PageGeometry::pagesBetween(tops, top, bottom);
        QCOMPARE(span.first, first);
        QCOMPARE(span.last, last);
        // With no pages the last index is −1, so counting from 0 up to it visits nothing.
        QCOMPARE(PageGeometry::pagesBetween({}, 0, 100).last, -1);
    }

    void highlightWidensTheBox() {
        // (x − 4, y − 2) at the scale, (w + 8) × (h + 4) large.
        QCOMPARE(PageGeometry::highlight(QRectF(40, 100, 200, 10), 0.5), QRectF(18, 49, 104, 7));
    }

    void hitFindsTheBoxOnTop_data() {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("index"); // -1: none
        QTest::newRow("first only") << QPointF(5, 5) << 0;
        // The boxes span 0 to 20 and 10 to 30 both ways, so (15, 15) lies in both and the higher
        // index wins.
        QTest::newRow("overlap: the later box") << QPointF(15, 15) << 1;
        QTest::newRow("edge of the last") << QPointF(20, 20) << 1;
        QTest::newRow("outside") << QPointF(50, 50) << -1;
    }

    void hitFindsTheBoxOnTop() {
        QFETCH(QPointF, point);
        QFETCH(int, index);
        const auto found = PageGeometry::hit({QRectF(0, 0, 20, 20), QRectF(10, 10, 20, 20)}, point);
        QCOMPARE(found ? int(*found) : -1, index);
    }

    // The anchor is the middle of the box over the page height, (391 + 5) / 792 = 0.5, held to at
    // most 1. A page height under one point counts as 1, so 0.2 / 0 becomes 0.2 / 1.
    void anchorIsTheRowsHeightOnItsPage_data() {
        QTest::addColumn<std::optional<QRectF>>("box");
        QTest::addColumn<double>("pageHeight");
        QTest::addColumn<double>("anchor");
        QTest::newRow("no box: top") << std::optional<QRectF>() << 792.0 << 0.0;
        QTest::newRow("middle of the box") << std::optional(QRectF(0, 391, 10, 10)) << 792.0 << 0.5;
        QTest::newRow("below the page") << std::optional(QRectF(0, 900, 10, 10)) << 792.0 << 1.0;
        QTest::newRow("page under a point") << std::optional(QRectF(0, 0, 1, 0.4)) << 0.0 << 0.2;
    }

    void anchorIsTheRowsHeightOnItsPage() {
        QFETCH(std::optional<QRectF>, box);
        QFETCH(double, pageHeight);
        QFETCH(double, anchor);
        QCOMPARE(PageGeometry::anchorY(box, pageHeight), anchor);
    }

    // The position is the page's top plus anchor × (page height − view height), here 1000 + 0.5 ×
    // 400 = 1200, and never more than the maximum.
    void scrollKeepsTheRowsHeight_data() {
        QTest::addColumn<double>("anchor");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("position");
        // A page at 1000, 800 high, in a view 400 high.
        QTest::newRow("top of the page at the top") << 0.0 << 5000.0 << 1000.0;
        QTest::newRow("middle in the middle") << 0.5 << 5000.0 << 1200.0;
        QTest::newRow("bottom at the bottom") << 1.0 << 5000.0 << 1400.0;
        QTest::newRow("no further than the end") << 1.0 << 1300.0 << 1300.0;
        // The maximum stays a double throughout; 1e10 does not fit an int.
        QTest::newRow("beyond the range of an int") << 1.0 << 1e10 << 1400.0;
    }

    void scrollKeepsTheRowsHeight() {
        QFETCH(double, anchor);
        QFETCH(double, maximum);
        QFETCH(double, position);
        QCOMPARE(PageGeometry::scrollPosition(1000, 800, anchor, 400, maximum), position);
    }
};

TAMBERLODE_TEST(PageGeometryTest)
#include "PageGeometryTest.moc"
