/*
 * Holds the engine's reading of a PDF's page tree to poppler's, over small trees written by hand.
 * Each data row lists object bodies that objectsPdf makes into one file, and the same bytes go
 * through enginePages and popplerPages. Both give one string per page, and the two lists must be
 * equal. No row states an expected geometry: poppler's answer, worked out at run time, is the
 * expectation.
 */
#include "Platform/PdfEngine/ObjectsPdf.h"
#include "Platform/PdfEngine/PdfEngineDocument.h"
#include "tests/TestRegistry.h"

#include <PDFDoc.h>
#include <Page.h>
#include <Stream.h>

#include <QtTest>

using namespace tamberlode;

namespace {

// A page without geometry still gives a string, so it keeps its place in the list. Box numbers are
// written to six significant digits, and finer differences do not show.
QString described(const std::optional<PdfPageGeometry> &page) {
    if (!page)
        return QStringLiteral("none");
    const auto box = [](const QRectF &r) {
        return QStringLiteral("[%1 %2 %3 %4]").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    return box(page->mediaBox) + ' ' + box(page->cropBox) + ' ' + QString::number(page->rotation);
}

// Each page as poppler's own pages give it: what the engine's reading of the
// page tree is held to.
QStringList popplerPages(const QByteArray &pdf) {
    // MemStream reads the caller's bytes in place, so pdf must outlive the document.
    PDFDoc document(new MemStream(pdf.constData(), 0, pdf.size(), Object(objNull)));
    QStringList pages;
    // A negative count is taken as no pages. Poppler numbers pages from 1, hence the i + 1 below.
    for (int i = 0; i < std::max(0, document.getNumPages()); ++i) {
        const ::Page *page = document.getPage(i + 1);
        const int rotate = page ? page->getRotate() : 0;
        // Corners become origin and size: [10 10 500 800] gives 10 10 490 790. A turn that is no
        // multiple of 90, such as 45, counts as 0.
        const std::optional<PdfPageGeometry> geometry =
            page ? std::optional(
                       PdfPageGeometry{QRectF(page->getMediaBox()->x1, page->getMediaBox()->y1,
                                              page->getMediaBox()->x2 - page->getMediaBox()->x1,
                                              page->getMediaBox()->y2 - page->getMediaBox()->y1),
                                       QRectF(page->getCropBox()->x1, page->getCropBox()->y1,
                                              page->getCropBox()->x2 - page->getCropBox()->x1,
                                              page->getCropBox()->y2 - page->getCropBox()->y1),
                                       rotate % 90 == 0 ? rotate : 0})
                 : std::nullopt;
        // A missing page and one whose geometry is not sane both read as "none", rather than being
        // dropped, which would shift the pages after it.
        pages.append(described(geometry && geometry->isSane() ? geometry : std::nullopt));
    }
    return pages;
}

QStringList enginePages(const QByteArray &pdf) {
    const PdfEngineDocument document(pdf, QDeadlineTimer(QDeadlineTimer::Forever));
    QStringList pages;
    for (size_t i = 0; i < document.pages().size(); ++i)
        pages.append(described(document.pages().at(i)));
    return pages;
}

// Object 1 of nearly every row. It names object 2 as the root, so the second body in a row is the
// top of its tree.
const QByteArray catalog = "<< /Type /Catalog /Pages 2 0 R >>";

} // namespace

class PageTreeGeometryTest : public QObject {
    Q_OBJECT

private slots:
    void givesEachPageThePopplerPagesGeometry_data() {
        QTest::addColumn<QByteArray>("pdf");
        const auto pdf = [](const QList<QByteArray> &objects) { return objectsPdf(objects); };
        QTest::newRow("boxes and turn inherited from the root")
            << pdf({catalog,
                    "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 595 842] "
                    "/CropBox [10 10 500 800] /Rotate 90 >>",
                    "<< /Type /Page /Parent 2 0 R >>"});
        // Also has boxes with their corners swapped, and turns outside 0 to 270: -90 is the same
        // turn as 270, and 450 the same as 90.
        QTest::newRow("a node between, its crop box larger than its media box")
            << pdf({catalog, "<< /Type /Pages /Kids [3 0 R] /Count 2 /Rotate 90 >>",
                    "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R] /Count 2 "
                    "/MediaBox [0 0 400 400] /CropBox [-50 -50 900 900] >>",
                    "<< /Type /Page /Parent 3 0 R /Rotate -90 /CropBox [300 350 20 10] >>",
                    "<< /Type /Page /Parent 3 0 R /Rotate 450 /MediaBox [100 100 50 50] >>"});
        QTest::newRow("boxes poppler passes over")
            << pdf({catalog, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
                    "<< /Type /Page /MediaBox [0 0 0 0] /Rotate 45 >>",
                    "<< /Type /Page /MediaBox [0 0 /A 792] /CropBox [1 2 3] /Rotate 90.5 >>",
                    "<< /Type /Page /MediaBox 6 0 R /CropBox [0 0 1e300 5] >>", "[0 0 300 300]"});
        // Only /Kids tells the nodes from the first page here.
        QTest::newRow("nodes and pages without a type")
            << pdf({catalog, "<< /Kids [3 0 R] /Count 2 >>",
                    "<< /Kids [4 0 R 5 0 R] /MediaBox [0 0 200 100] >>",
                    "<< /CropBox [0 0 100 50] >>", "<< /Type /Page /Rotate 180 >>"});
        // Object 4 is named three times, once under node 3, where it would inherit /Rotate 270,
        // and twice under the root, which sets no turn. The kid that is no page is object 6, the
        // number 42.
        QTest::newRow("a loop, a kid not a page, a page named twice")
            << pdf({catalog, "<< /Type /Pages /Kids [2 0 R 3 0 R 6 0 R 4 0 R 4 0 R] /Count 4 >>",
                    "<< /Type /Pages /Kids [2 0 R 4 0 R] /Rotate 270 >>",
                    "<< /Type /Page /MediaBox [0 0 300 300] >>", "(not a page)", "42"});
        QTest::newRow("a kid not a reference ends the tree") << pdf(
            {catalog, "<< /Type /Pages /Kids [3 0 R 7 4 R] /Count 3 >>", "<< /Type /Page >>"});
        // The page with the number stands between two others, so the lists show whether reading
        // went on past it.
        QTest::newRow("a page whose contents are a number ends the tree") << pdf(
            {catalog, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>", "<< /Type /Page >>",
             "<< /Type /Page /Contents 12 >>", "<< /Type /Page /Annots (x) >>"});
        QTest::newRow("kids that are not an array") << pdf(
            {catalog, "<< /Type /Pages /Kids 3 0 R /Count 1 >>", "<< /Type /Page /Kids [] >>"});
        // The root counts five pages where four are named: object 5 three times, then object 4.
        // The inner node has no count.
        QTest::newRow("more pages counted than named, and fewer")
            << pdf({catalog, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 5 >>",
                    "<< /Type /Pages /Kids [5 0 R 5 0 R 5 0 R] >>", "<< /Type /Page >>",
                    "<< /Type /Page /Rotate 90 >>"});
        QTest::newRow("one page counted of two") << pdf(
            {catalog, "<< /Type /Pages /Kids [3 0 R 3 0 R] /Count 1 >>", "<< /Type /Page >>"});
        QTest::newRow("a root that is a page")
            << pdf({catalog, "<< /Type /Page /MediaBox [0 0 300 400] >>"});
        // The root sits inside the catalog itself, so this row writes its own catalog and object 2
        // is the page.
        QTest::newRow("pages not a reference")
            << pdf({"<< /Type /Catalog /Pages << /Type /Pages /Kids [2 0 R] /Count 1 >> >>",
                    "<< /Type /Page >>"});
    }
    void givesEachPageThePopplerPagesGeometry() {
        QFETCH(QByteArray, pdf);
        // The engine first, which sets poppler up.
        const QStringList engine = enginePages(pdf);
        QCOMPARE(engine, popplerPages(pdf));
    }
};

TAMBERLODE_TEST(PageTreeGeometryTest)
#include "PageTreeGeometryTest.moc"
