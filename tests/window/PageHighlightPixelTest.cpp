/*
 * Renders real PDF pages and checks, pixel by pixel, that dark ink falls inside the highlight of
 * its own row and of no other. Each document goes through two separate paths: TextLayer gives the
 * line boxes in page points, PageRenderer gives the image, and PageGeometry's scale joins them.
 * Rotated, cropped and shifted pages are included because a mistake in either path's coordinates
 * would show there as ink outside its box.
 */
#include "Platform/PdfDocument.h"
#include "TamberlodeApp/model/PageRenderer.h"
#include "TamberlodeApp/window/PageGeometry.h"
#include "TamberlodeKit/reading/TextLayer.h"
#include "tests/TestRegistry.h"
#include "tests/support/RawPdf.h"
#include "tests/support/StatementPdf.h"

#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::testing;

namespace {

// Rows 20 points apart in the media box's user space, starting at (x, y).
QByteArray rawRows(double x, double y) {
    // PDF user space has y growing upwards, so subtracting 20 per row puts later rows further down
    // the unrotated page.
    QByteArray content;
    for (int i = 0; i < 8; ++i)
        content += textAt(x, y - 20 * i, "Payment " + QByteArray::number(i) + " 12.34");
    return content;
}

// Takes the words to run from left to right and the line to have at least one, since first() and
// last() need an element.
QRectF lineBox(const Line &line) {
    return QRectF(line.words.first().minX, line.top,
                  line.words.last().maxX - line.words.first().minX, line.height());
}

} // namespace

// A row's highlight, drawn on its rendered page, must cover exactly that row's
// printed text: the render and the text layer share their coordinates.
class PageHighlightPixelTest : public QObject {
    Q_OBJECT

private slots:
    void highlightCoversItsRowOnly_data() {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<int>("lines");
        QTest::newRow("drawn statement") << fixtures::statementPdf(1, 12) << 14;
        RawPage turned;
        turned.rotate = 90;
        // The rows start at (60, 600) and end at y = 460, inside this crop box, so none of the
        // eight is cut away.
        turned.cropBox = "20 40 560 760";
        turned.content = rawRows(60, 600);
        QTest::newRow("rotated and cropped") << rawPdf({turned}) << 8;
        RawPage moved;
        // The media box does not start at 0, so an origin left out of either path would shift the
        // text against its boxes.
        moved.mediaBox = "50 30 662 822";
        moved.cropBox = "80 60 600 800";
        moved.rotate = 270;
        moved.content = rawRows(150, 700);
        QTest::newRow("cropped, moved and turned back") << rawPdf({moved}) << 8;
    }

    void highlightCoversItsRowOnly() {
        QFETCH(QByteArray, pdf);
        QFETCH(int, lines);
        const auto document = PdfDocument::fromData(pdf);
        QVERIFY(document);
        const PageText text = TextLayer::page(*document->page(0), 0);
        QCOMPARE(text.lines.size(), lines);

        const double width = 1224;
        // One byte per pixel lets the loop below read brightness straight from the scan line.
        const QImage image = PageRenderer::renderPage(document.get(), 0, width)
                                 .convertToFormat(QImage::Format_Grayscale8);
        QCOMPARE(image.width(), int(width));
        const double scale = PageGeometry::scale(text.size, width);
        QList<QRectF> glyphs;
        QList<QRectF> highlights;
        for (const Line &line : text.lines) {
            const QRectF box = lineBox(line);
            // One pixel of slack on each side takes in the soft edges of glyphs drawn across a
            // pixel boundary.
            glyphs.append(
                QRectF(box.x() * scale, box.y() * scale, box.width() * scale, box.height() * scale)
                    .adjusted(-1, -1, 1, 1));
            highlights.append(PageGeometry::highlight(box, scale));
        }

        // Sized by the expected count, which the comparison above has already matched to the lines
        // found, so an index into glyphs also fits here.
        QList<int> ink(lines, 0);
        for (int y = 0; y < image.height(); ++y) {
            const uchar *row = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x) {
                if (row[x] >= 128)
                    continue;
                // A pixel is tested at its centre; its corner could fall on the wrong side of a
                // box edge.
                const QPointF pixel(x + 0.5, y + 0.5);
                const auto owner = std::find_if(glyphs.cbegin(), glyphs.cend(),
                                                [&](const QRectF &r) { return r.contains(pixel); });
                QVERIFY2(owner != glyphs.cend(),
                         qPrintable(QString("ink outside every row at %1,%2").arg(x).arg(y)));
                const qsizetype own = owner - glyphs.cbegin();
                ++ink[own];
                // The test is for equality, not just for cover: a highlight tall enough to reach a
                // neighbouring row's ink fails too.
                for (qsizetype i = 0; i < highlights.size(); ++i)
                    QVERIFY2(highlights[i].contains(pixel) == (i == own),
                             qPrintable(QString("row %1's ink at %2,%3 against highlight %4")
                                            .arg(own)
                                            .arg(x)
                                            .arg(y)
                                            .arg(i)));
            }
        }
        // Without this a blank render would pass, as the loop above would have no ink to check.
        // Every row must have printed something.
        for (int count : ink)
            QVERIFY(count > 20);
    }
};

TAMBERLODE_TEST(PageHighlightPixelTest)
#include "PageHighlightPixelTest.moc"
