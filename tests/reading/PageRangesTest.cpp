/*
 * Checks how a list of page numbers is shortened to text. Three or more consecutive pages collapse
 * into an en-dash range, and once the bound on runs is used up the remaining pages are only
 * counted. QtTest runs the slot once for each row of its data function.
 */
#include "TamberlodeKit/reading/PageRanges.h"
#include "tests/TestRegistry.h"

#include <QtTest>

using namespace tamberlode;

class PageRangesTest : public QObject {
    Q_OBJECT

private slots:
    void pageRanges_data() {
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<int>("maxRuns");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QList<int>{} << 12 << "";
        QTest::newRow("one") << QList<int>{6} << 12 << "6";
        QTest::newRow("two in a row stay two") << QList<int>{2, 3} << 12 << "2, 3";
        QTest::newRow("three in a row") << QList<int>{2, 3, 4} << 12 << "2\u20134";
        QTest::newRow("runs and single pages")
            << QList<int>{1, 3, 4, 5, 6, 9, 10, 12} << 12 << "1, 3\u20136, 9, 10, 12";
        // The two allowed runs are 1 and 3–6. The remainder counts pages, not runs: 9, 10 and 12
        // make 3.
        QTest::newRow("rest counted")
            << QList<int>{1, 3, 4, 5, 6, 9, 10, 12} << 2 << "1, 3\u20136 and 3 more";
        QTest::newRow("exactly the bound") << QList<int>{1, 3, 5} << 3 << "1, 3, 5";
    }

    void pageRanges() {
        QFETCH(QList<int>, pages);
        QFETCH(int, maxRuns);
        QFETCH(QString, text);
        // Qualified because the slot of the same name hides the free function here.
        QCOMPARE(tamberlode::pageRanges(pages, maxRuns), text);
    }

    // However many pages, the text names a bounded number of runs.
    void manyPagesStayShort() {
        QList<int> everyOther;
        for (int page = 1; page <= 1000000; page += 2)
            everyOther << page;
        const QString text = tamberlode::pageRanges(everyOther);
        // The odd numbers up to 999999 are 500000 pages; 12 are named by default, leaving 499988.
        QCOMPARE(text, "1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23 and 499988 more");
        QList<int> all;
        for (int page = 6; page <= 500000; ++page)
            all << page;
        QCOMPARE(tamberlode::pageRanges(all), "6\u2013500000");
    }
};

TAMBERLODE_TEST(PageRangesTest)
#include "PageRangesTest.moc"
