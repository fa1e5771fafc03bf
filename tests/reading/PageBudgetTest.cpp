#include "Platform/PdfDocument.h"
#include "TamberlodeKit/reading/ReadPool.h"
#include "TamberlodeKit/reading/StatementParser.h"
#include "TamberlodeKit/reading/TextLayer.h"
#include "tests/TestRegistry.h"
#include "tests/support/HostilePdf.h"

#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::testing;

Q_DECLARE_METATYPE(tamberlode::testing::ParseLoopAt)

namespace {

QByteArray twoPagesOfText() {
    QByteArray content;
    for (int i = 0; i < 5; ++i)
        content += textAt(72, 700 - 14 * i, "03/0" + QByteArray::number(i + 1) + " COFFEE 4.50");
    return rawPdf({longLinePage(100), RawPage{"0 0 612 792", {}, 0, content}});
}

} // namespace

class PageBudgetTest : public QObject {
    Q_OBJECT

private slots:
    // Nothing is left running for the next test, nor at exit.
    void cleanup() { QVERIFY(waitForReads(120000)); }

    void pageOutOfTimeIsReadWithoutText() {
        const auto document = PdfDocument::fromData(twoPagesOfText());
        QVERIFY(document);
        const QList<PageText> pages = TextLayer::pages(*document, {std::chrono::milliseconds(0)});
        QCOMPARE(pages.size(), 2);
        for (const PageText &page : pages) {
            QVERIFY(page.timedOut);
            QVERIFY(page.lines.isEmpty());
            QCOMPARE(page.glyphCount, 0);
        }
        QCOMPARE(pages[0].size, QSizeF(20 * 100 + 100, 792));
        QCOMPARE(pages[1].index, 1);

        const StatementResult result = StatementParser::parse(pages, {});
        QVERIFY(result.flags.contains(
            "Pages 1, 2 could not be read in time; rows there were not read"));
        QVERIFY(result.scannedPages.isEmpty());
    }

    // Files whose every page takes long to read: once the file's time is
    // spent the pages left are not started, each gets the note, and nothing
    // is still reading when the read returns.
    void fileOutOfTimeLeavesLaterPagesUnread_data() {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<int>("pageCount");
        QTest::newRow("one stream of scattered words") << scatteredWordsPdf(12, 49000) << 12;
        QTest::newRow("many short lines") << shortLinesPdf(60, 49000) << 60;
    }

    void fileOutOfTimeLeavesLaterPagesUnread() {
        QFETCH(QByteArray, pdf);
        QFETCH(int, pageCount);
        const auto document = PdfDocument::fromData(pdf);
        QVERIFY(document);
        QCOMPARE(document->pageCount(), pageCount);
        constexpr auto fileBudget = std::chrono::milliseconds(300);
        StatementParser::PageReader reader({});
        QList<int> unread;
        int taken = 0;
        TextLayer::readPages(*document,
                             [&](PageText &&page) {
                                 QCOMPARE(page.index, taken);
                                 if (page.timedOut)
                                     unread << page.index + 1;
                                 reader.read(page);
                                 // However fast the machine, the first page spends the file's time.
                                 if (taken++ == 0)
                                     QThread::msleep(ulong(fileBudget.count()) + 100);
                             },
                             {TextLayer::pageBudget, fileBudget});
        QCOMPARE(PdfPage::runningCharacterReads(), 0);
        QCOMPARE(taken, pageCount);
        // The first page may or may not have been read in time; none after it was.
        QStringList numbers;
        for (int number : unread)
            numbers << QString::number(number);
        QStringList expected;
        for (int number = unread.value(0) == 1 ? 1 : 2; number <= pageCount; ++number)
            expected << QString::number(number);
        QCOMPARE(numbers, expected);
        // Named as one range of pages.
        QVERIFY(
            reader.finish().flags.contains("Pages " + numbers.first() + u'\u2013' + numbers.last() +
                                           " could not be read in time; rows there were not read"));
    }

    // More files read at once than the read pool has threads: every read ends.
    void busyReadPoolStillReads() {
        const QByteArray pdf =
            rawPdf({RawPage{"0 0 612 792", {}, 0, textAt(72, 700, "Opening balance 10.00")}});
        const int reads = readPool().maxThreadCount() + 2;
        std::atomic<int> read = 0;
        for (int i = 0; i < reads; ++i)
            readPool().start([pdf, &read] {
                const auto document = PdfDocument::fromData(pdf);
                const QList<PageText> pages = TextLayer::pages(*document);
                if (pages.size() == 1 && !pages[0].timedOut)
                    ++read;
            });
        QVERIFY(waitForReads(60000));
        QCOMPARE(read.load(), reads);
    }

    // A small file can draw millions of characters on a page, or nest
    // millions of graphics states; past a limit the page is given up at once,
    // as one out of time, and nothing of it kept.
    void pageOverALimitGivesNoText_data() {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<bool>("read");
        // Each line of manyLinesPage draws "x1"; each overprinted copy "1".
        const int limit = PdfPage::characterLimit;
        QTest::newRow("lines under the limit") << rawPdf({manyLinesPage(limit / 2)}) << true;
        QTest::newRow("lines over the limit") << rawPdf({manyLinesPage(limit / 2 + 1)}) << false;
        QTest::newRow("one operator over the limit")
            << rawPdf({overprintedPage(limit + 1)}) << false;
        const int states = PdfPage::stateLimit;
        const QByteArray text = textAt(72, 700, "Opening balance 10.00");
        // poppler saves a state or two of its own around the page.
        QTest::newRow("graphics states nested deep, under the limit")
            << rawPdf({RawPage{"0 0 612 792",
                               {},
                               0,
                               QByteArray("q ").repeated(states - 10) + text +
                                   QByteArray("Q ").repeated(states - 10)}})
            << true;
        QTest::newRow("graphics states nested too deep")
            << rawPdf({RawPage{"0 0 612 792", {}, 0, QByteArray("q ").repeated(states + 1) + text}})
            << false;
        RawPage inflating{"0 0 612 792", {}, 0, text + QByteArray(PdfPage::contentLimit, ' ')};
        inflating.deflated = 1;
        QTest::newRow("content inflating past the limit") << rawPdf({inflating}) << false;
        // Each filter multiplies how far the bytes can grow.
        inflating.deflated = 2;
        QTest::newRow("content inflating past the limit through two filters")
            << rawPdf({inflating}) << false;
        RawPage inflatingUnder{
            "0 0 612 792", {}, 0, text + QByteArray(PdfPage::contentLimit / 2, ' ')};
        inflatingUnder.deflated = 2;
        QTest::newRow("content inflating under the limit through two filters")
            << rawPdf({inflatingUnder}) << true;
        QTest::newRow("one character standing for too many")
            << rawPdf({RawPage{"0 0 612 792",
                               {},
                               0,
                               "/Span << /ActualText (" + QByteArray(limit + 1, 'x') + ") >> BDC " +
                                   textAt(72, 700, "A") + "EMC\n"}})
            << false;
    }

    void pageOverALimitGivesNoText() {
        QFETCH(QByteArray, pdf);
        QFETCH(bool, read);
        const auto document = PdfDocument::fromData(pdf);
        QVERIFY(document);
        const std::optional<PdfPage> pdfPage = document->page(0);
        QVERIFY(pdfPage);
        QCOMPARE(pdfPage->characters().has_value(), read);
        // Only the limits may leave the page unread here, not a slow machine.
        constexpr std::chrono::hours unlimited(1);
        const QList<PageText> pages = TextLayer::pages(*document, {unlimited, unlimited});
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages[0].timedOut, !read);
        QCOMPARE(pages[0].lines.isEmpty(), !read);
    }

    // A damaged file can send the library's object parser round in circles:
    // on opening the file, on having a page, on reading or drawing one. Each
    // such call ends at its deadline as one that cannot be done, as a file cut
    // off there would; the rest of the file reads.
    void parserGoingRoundInCirclesEndsByItself_data() {
        QTest::addColumn<ParseLoopAt>("where");
        QTest::newRow("opening") << ParseLoopAt::opening;
        QTest::newRow("having a page") << ParseLoopAt::pageObject;
        QTest::newRow("reading a page") << ParseLoopAt::pageContent;
    }

    void parserGoingRoundInCirclesEndsByItself() {
        QFETCH(ParseLoopAt, where);
        // Each call ends at its deadline, as a file cut off there would.
        constexpr std::chrono::seconds budget(6);
        const QDeadlineTimer fileDeadline(std::chrono::seconds(30));
        const auto document = PdfDocument::fromData(parseLoopPdf(where), fileDeadline);
        if (where == ParseLoopAt::opening) {
            QVERIFY(!document);
            // Given up well before the file's own time, not at its end.
            QVERIFY(fileDeadline.remainingTime() > 10000);
            return;
        }
        QVERIFY(document);
        const QList<PageText> pages = TextLayer::pages(*document, {budget, budget * 3});
        QVERIFY(!pages.isEmpty());
        QVERIFY(!pages[0].timedOut);
        QCOMPARE(pages[0].lines.value(0).text(), "Hello");
        // The page read still draws, whatever poppler's table became.
        QVERIFY(document->page(0));
        (void)document->page(0)->render(36, QDeadlineTimer(budget));
        if (where == ParseLoopAt::pageObject) {
            QCOMPARE(pages.size(), 1);
            return;
        }
        const std::optional<PdfPage> second = document->page(1);
        QVERIFY(second);
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages[1].timedOut);
        QVERIFY(!second->characters());
        // Drawn blank, or not at all, but drawn with an end.
        const QImage image = second->render(36, QDeadlineTimer(budget));
        QVERIFY(image.isNull() || image.pixel(0, 0) == qRgb(255, 255, 255));
    }

    // A document opened with a deadline does nothing after it: each page
    // left, had or not, is one not read in time.
    void documentDeadlineEndsTheRead() {
        const QByteArray text = textAt(72, 700, "Opening balance 10.00");
        const auto document = PdfDocument::fromData(
            rawPdf({RawPage{"0 0 612 792", {}, 0, text}, RawPage{"0 0 612 792", {}, 0, text}}),
            QDeadlineTimer(5000));
        QVERIFY(document);
        QCOMPARE(document->pageCount(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(document->deadline().hasExpired(), 10000);
        const QList<PageText> pages = TextLayer::pages(*document);
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages[0].timedOut && pages[1].timedOut);
        QVERIFY(!document->page(1) || !document->page(1)->characters());
    }

    void expiredDeadlineGivesNoText() {
        const auto document = PdfDocument::fromData(
            rawPdf({RawPage{"0 0 612 792", {}, 0, textAt(72, 700, "Opening balance 10.00")}}));
        QVERIFY(document);
        const std::optional<PdfPage> page = document->page(0);
        QVERIFY(page);
        QVERIFY(!page->characters(QDeadlineTimer(0)));
        const PageText text = TextLayer::page(*page, 0, QDeadlineTimer(0));
        QVERIFY(text.timedOut);
        QCOMPARE(text.size, QSizeF(612, 792));
        QVERIFY(!TextLayer::page(*page, 0).timedOut);
    }
};

TAMBERLODE_TEST(PageBudgetTest)
#include "PageBudgetTest.moc"
