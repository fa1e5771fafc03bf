#include "Platform/PdfDocument.h"
#include "TamberlodeKit/reading/ReadPool.h"
#include "TamberlodeKit/reading/StatementParser.h"
#include "TamberlodeKit/reading/TextLayer.h"
#include "tests/TestRegistry.h"
#include "tests/support/HostilePdf.h"

#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::testing;

namespace {

// A page that poppler takes seconds to read and cannot give up early (fewer
// characters than the library's limit, all in one line), then a page of
// ordinary text.
constexpr int slowLineWords = 20000;

QByteArray slowPageThenText() {
    QByteArray content;
    for (int i = 0; i < 5; ++i)
        content += textAt(72, 700 - 14 * i, "03/0" + QByteArray::number(i + 1) + " COFFEE 4.50");
    return rawPdf({longLinePage(slowLineWords), RawPage{"0 0 612 792", {}, 0, content}});
}

} // namespace

class PageBudgetTest : public QObject {
    Q_OBJECT

private slots:
    // Nothing is left running for the next test, nor at exit.
    void cleanup() { QVERIFY(waitForReads(120000)); }

    void pageOutOfTimeIsReadWithoutText() {
        const auto document = PdfDocument::fromData(slowPageThenText());
        QVERIFY(document);
        const QList<PageText> pages = TextLayer::pages(*document, std::chrono::seconds(2));
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages[0].timedOut);
        QVERIFY(pages[0].lines.isEmpty());
        QCOMPARE(pages[0].glyphCount, 0);
        QCOMPARE(pages[0].size, QSizeF(20 * slowLineWords + 100, 792));
        // The page after it is read by a reading of its own.
        QVERIFY(!pages[1].timedOut);
        QCOMPARE(pages[1].index, 1);
        QCOMPARE(pages[1].lines.size(), 5);

        const StatementResult result = StatementParser::parse(pages, {});
        QVERIFY(
            result.flags.contains("Page 1 could not be read in time; rows there were not read"));
        QVERIFY(result.scannedPages.isEmpty());
    }

    // More files read at once than the read pool has threads: every read waits
    // on its page extraction, which must still get a thread of its own.
    void busyReadPoolStillExtracts() {
        const QByteArray pdf =
            rawPdf({RawPage{"0 0 612 792", {}, 0, textAt(72, 700, "Opening balance 10.00")}});
        const int reads = readPool().maxThreadCount() + 2;
        std::atomic<int> read = 0;
        for (int i = 0; i < reads; ++i)
            readPool().start([pdf, &read] {
                const auto document = PdfDocument::fromData(pdf);
                const QList<PageText> pages = TextLayer::pages(*document, std::chrono::seconds(5));
                if (pages.size() == 1 && !pages[0].timedOut)
                    ++read;
            });
        QVERIFY(waitForReads(60000));
        QCOMPARE(read.load(), reads);
    }

    // A small file can draw millions of characters on a page; past the limit
    // the page is given up at once, as one out of time, and nothing of it kept.
    void tooManyCharactersGiveNoText_data() {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<bool>("read");
        // Each line of manyLinesPage draws "x1"; each overprinted copy "1".
        const int limit = PdfPage::characterLimit;
        QTest::newRow("lines under the limit") << rawPdf({manyLinesPage(limit / 2)}) << true;
        QTest::newRow("lines over the limit") << rawPdf({manyLinesPage(limit / 2 + 1)}) << false;
        QTest::newRow("one operator over the limit")
            << rawPdf({overprintedPage(limit + 1)}) << false;
    }

    void tooManyCharactersGiveNoText() {
        QFETCH(QByteArray, pdf);
        QFETCH(bool, read);
        const auto document = PdfDocument::fromData(pdf);
        QVERIFY(document);
        const std::optional<PdfPage> pdfPage = document->page(0);
        QVERIFY(pdfPage);
        QCOMPARE(pdfPage->characters().has_value(), read);
        const QList<PageText> pages = TextLayer::pages(*document);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages[0].timedOut, !read);
        QCOMPARE(pages[0].lines.isEmpty(), !read);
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
