#include "TamberlodeApp/model/PageImages.h"
#include "Platform/PdfBytes.h"
#include "Platform/PdfDocument.h"
#include "Platform/PdfWorkerPool.h"
#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/model/PageRenderer.h"
#include "TamberlodeKit/reading/SampleStatement.h"
#include "TamberlodeKit/review/ReviewStatement.h"
#include "tests/Platform/PdfWorkerPoolTestAccess.h"
#include "tests/TestRegistry.h"
#include "tests/support/HostilePdf.h"
#include "tests/support/RawPdf.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace tamberlode;
using namespace tamberlode::testing;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A page with a black square at (x, y) points from the top-left of its media box.
RawPage squarePage(double x, double y, QString mediaBox = "0 0 612 792") {
    RawPage page;
    page.mediaBox = mediaBox;
    const double top = mediaBox.split(' ')[3].toDouble();
    page.content =
        QByteArray::number(x) + " " + QByteArray::number(top - y - 100) + " 100 100 re f\n";
    return page;
}

std::shared_ptr<const PdfBytes> bytesOf(const QString &path) {
    return PdfBytes::read(path, PdfDocument::maxFileSize);
}

// The id the statements of a file get in these tests.
QUuid idOf(const QString &path) {
    return QUuid::createUuidV5(QUuid(), path);
}

// A statement read from the file as it is now.
ReviewStatement statementOf(const QString &path) {
    ReviewStatement statement{.id = idOf(path),
                              .url = QUrl::fromLocalFile(path),
                              .fingerprint = "t1",
                              .bytes = bytesOf(path)};
    statement.accounts.append(ReviewAccount{.id = QUuid::createUuid()});
    return statement;
}

// The statement as Read Again gives it: new account ids, the file read anew.
ReviewStatement readAgain(ReviewStatement statement) {
    for (ReviewAccount &account : statement.accounts)
        account.id = QUuid::createUuid();
    statement.bytes = bytesOf(statement.url.toLocalFile());
    return statement;
}

// The sample drawn at `path`.
bool writeSample(SampleStatement sample, const QString &path) {
    QTemporaryDir dir;
    const auto written = write(sample, dir.path());
    QFile::remove(path);
    return std::holds_alternative<QString>(written) &&
           QFile::copy(std::get<QString>(written), path);
}

bool isDark(const QImage &image, int x, int y) {
    return qGray(image.pixel(x, y)) < 128;
}

} // namespace

class PageImagesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_pdf;
    QString m_tenPages;

    // Asks until the image is stored; null when it never comes.
    static QPixmap waitFor(PageImages &images, const QUuid &statement, int page, double width) {
        if (QPixmap now = images.image(statement, page, width); !now.isNull())
            return now;
        QSignalSpy stored(&images, &PageImages::imageStored);
        if (!stored.wait(testing::patienceMs))
            return {};
        return images.image(statement, page, width);
    }
    static QPixmap waitFor(PageImages &images, const QString &path, int page, double width) {
        return waitFor(images, idOf(path), page, width);
    }
    // Asks for pages 0…count-1 at 200 pixels, none of them drawn yet.
    static void askForEveryPage(PageImages &images, const QUuid &statement, int count) {
        for (int page = 0; page < count; ++page)
            QVERIFY(images.image(statement, page, 200).isNull());
    }

private slots:
    void initTestCase() {
        m_pdf = m_dir.filePath("statement.pdf");
        QVERIFY(writeFile(m_pdf, rawPdf({squarePage(50, 50), squarePage(300, 500)})));
        m_tenPages = m_dir.filePath("ten.pdf");
        QVERIFY(writeFile(m_tenPages, rawPdf(QList<RawPage>(10, squarePage(50, 50)))));
    }

    void imageSizes_data() {
        QTest::addColumn<QSizeF>("media");
        QTest::addColumn<double>("width");
        QTest::addColumn<QSize>("size");
        QTest::newRow("scale rounds below the width")
            << QSizeF(595, 842) << 209.0 << QSize(209, 295);
        QTest::newRow("fraction of a pixel") << QSizeF(612, 792) << 800.7 << QSize(800, 1036);
        QTest::newRow("landscape") << QSizeF(792, 612) << 500.0 << QSize(500, 386);
        QTest::newRow("narrower than a point") << QSizeF(0.5, 10) << 800.0 << QSize(400, 8000);
        QTest::newRow("below a pixel") << QSizeF(612, 792) << 0.9 << QSize();
        QTest::newRow("no width") << QSizeF(612, 792) << 0.0 << QSize();
        QTest::newRow("not a number") << QSizeF(612, 792) << qQNaN() << QSize();
        QTest::newRow("empty media box") << QSizeF(0, 792) << 800.0 << QSize();
        QTest::newRow("a strip too tall to draw") << QSizeF(10, 100000) << 800.0 << QSize();
    }

    void imageSizes() {
        QFETCH(QSizeF, media);
        QFETCH(double, width);
        QFETCH(QSize, size);
        QCOMPARE(PageRenderer::imageSize(media, width), size);
    }

    void keyTruncatesTheWidth() {
        const QUuid id("{6f1c2a3e-0b1d-4c5e-9f00-123456789abc}");
        QCOMPARE(PageImages::key(id, 0, 800.7), "6f1c2a3e-0b1d-4c5e-9f00-123456789abc|0|800");
        QCOMPARE(PageImages::key(id, 3, 209), "6f1c2a3e-0b1d-4c5e-9f00-123456789abc|3|209");
    }

    void twoRequestsMakeOneRender() {
        PageImages images;
        images.follow({statementOf(m_pdf)});
        QSignalSpy stored(&images, &PageImages::imageStored);
        const QUuid id = idOf(m_pdf);
        QVERIFY(images.image(id, 0, 800.7).isNull());
        QVERIFY(images.image(id, 0, 800.2).isNull());
        QTRY_COMPARE(images.rendering(), 0);
        QCOMPARE(stored.count(), 1);
        QCOMPARE(stored[0][0].toString(), PageImages::key(id, 0, 800));
        const QPixmap pixmap = images.image(id, 0, 800.7);
        QCOMPARE(pixmap.size(), QSize(800, 1036));
        QCOMPARE(images.rendering(), 0);

        // Another width is another image.
        QCOMPARE(waitFor(images, m_pdf, 0, 400).width(), 400);
        QCOMPARE(stored.count(), 2);
        QVERIFY(!images.image(id, 0, 800).isNull());
    }

    // The pages a view scrolled away from leave the queue: the page it shows
    // now is drawn next, after the one already under way.
    void pagesScrolledAwayAreDroppedFromTheQueue() {
        const QUuid id = idOf(m_tenPages);
        PageImages images;
        images.follow({statementOf(m_tenPages)});
        QSignalSpy stored(&images, &PageImages::imageStored);
        askForEveryPage(images, id, 10);
        QCOMPARE(images.rendering(), 10);
        images.keepOnly(id, 7, 7);
        // The first page's render had started; the seventh is the one left queued.
        QCOMPARE(images.rendering(), 2);
        QTRY_COMPARE(images.rendering(), 0);
        QCOMPARE(stored.count(), 2);
        QCOMPARE(stored[0][0].toString(), PageImages::key(id, 0, 200));
        QCOMPARE(stored[1][0].toString(), PageImages::key(id, 7, 200));
        // A dropped page asked for again is drawn.
        QCOMPARE(waitFor(images, m_tenPages, 3, 200).width(), 200);
    }

    // Of the pages queued, those the view shows are drawn first, after the
    // one under way, and the others near it then in the order asked.
    void pagesInViewAreDrawnFirst() {
        const QUuid id = idOf(m_tenPages);
        PageImages images;
        images.follow({statementOf(m_tenPages)});
        QSignalSpy stored(&images, &PageImages::imageStored);
        askForEveryPage(images, id, 10);
        images.keepOnly(id, 0, 9);
        images.drawFirst(id, 7, 8);
        QTRY_COMPARE(images.rendering(), 0);
        QStringList order;
        for (const QList<QVariant> &signal : std::as_const(stored))
            order.append(signal.at(0).toString().section('|', 1, 1));
        QCOMPARE(order.join(' '), QStringLiteral("0 7 8 1 2 3 4 5 6 9"));
    }

    // A document that could not be opened for drawing, because no worker
    // could be had then, is opened again for the next page asked for.
    void aFailedOpenIsTriedAgain() {
        PdfWorkerPool &pool = PdfWorkerPool::instance();
        const QString worker = pool.program();
        const PdfWorkerPool::Launch launch = pool.launch();
        PageImages images;
        images.follow({statementOf(m_pdf)});
        QSignalSpy stored(&images, &PageImages::imageStored);
        pool.setProgram(m_dir.filePath("no-such-worker"));
        QVERIFY(images.image(idOf(m_pdf), 0, 300).isNull());
        QTRY_COMPARE(images.rendering(), 0);
        pool.setProgram(worker, launch);
        QCOMPARE(stored.count(), 0);
        QCOMPARE(waitFor(images, m_pdf, 0, 300).width(), 300);
    }

    // A drawing whose worker ended under it is drawn again at once, so that
    // the page a view shows does not stay blank until it is asked for again.
    void aDrawingCutShortIsDrawnAgain() {
        const QString path = m_dir.filePath("slow.pdf");
        QVERIFY(writeFile(path, rawPdf({overprintedPage(100000)})));
        PageImages images;
        images.follow({statementOf(path)});
        QSignalSpy stored(&images, &PageImages::imageStored);
        // Opened, and drawn once, so that the one worker busy next is drawing.
        QVERIFY(!waitFor(images, path, 0, 20).isNull());
        QVERIFY(images.image(idOf(path), 0, 400).isNull());
        PdfWorkerPool &pool = PdfWorkerPool::instance();
        const auto endDrawing = [&] {
            const QList<quint64> busy = pool.busyDocuments();
            return busy.size() == 1 &&
                   PdfWorkerPoolTestAccess::signalWorkerServing(pool, busy.first(), SIGKILL);
        };
        QTRY_VERIFY(endDrawing() || stored.count() == 2);
        QTRY_COMPARE(stored.count(), 2);
        QCOMPARE(stored.last().at(0).toString(), PageImages::key(idOf(path), 0, 400));
    }

    void rendersThePageItWasAskedFor() {
        PageImages images;
        images.follow({statementOf(m_pdf)});
        const QImage first = waitFor(images, m_pdf, 0, 612).toImage();
        const QImage second = waitFor(images, m_pdf, 1, 612).toImage();
        QVERIFY(isDark(first, 100, 100) && !isDark(first, 350, 550));
        QVERIFY(!isDark(second, 100, 100) && isDark(second, 350, 550));
    }

    void oldestImageGoesFirst() {
        PageImages images;
        images.follow({statementOf(m_pdf)});
        QSignalSpy stored(&images, &PageImages::imageStored);
        const QUuid id = idOf(m_pdf);
        for (int width = 10; width < 10 + PageImages::maxImages; ++width)
            QVERIFY(!waitFor(images, m_pdf, 0, width).isNull());
        // A request that finds its image does not make it younger.
        QVERIFY(!images.image(id, 0, 10).isNull());
        QVERIFY(!waitFor(images, m_pdf, 0, 10 + PageImages::maxImages).isNull());
        QVERIFY(!images.image(id, 0, 11).isNull());
        stored.clear();
        QVERIFY(images.image(id, 0, 10).isNull()); // evicted: rendered again
        QTRY_COMPARE(stored.count(), 1);
        QVERIFY(images.image(id, 0, 11).isNull());
    }

    void byteBudgetEvictsTheOldest() {
        // 256 pixels square at four bytes a pixel: 256 kB each, four fill
        // the budget. Small pages draw quickly on any machine.
        const QString path = m_dir.filePath("poster.pdf");
        QVERIFY(writeFile(path, rawPdf({squarePage(10, 10, "0 0 2000 2000")})));
        PageImages images(nullptr, 4 * 256 * 256 * 4);
        images.follow({statementOf(path)});
        const QUuid id = idOf(path);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(waitFor(images, path, 0, 256 + i).size(), QSize(256 + i, 256 + i));
        QVERIFY(images.image(id, 0, 256).isNull());
        QTRY_COMPARE(images.rendering(), 0);
        QVERIFY(!images.image(id, 0, 259).isNull());
    }

    void failuresStoreNothing_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("renders");
        QTest::newRow("page beyond the last") << "statement.pdf" << 2 << true;
        QTest::newRow("not a PDF") << "letter.pdf" << 0 << true;
        // No statement was read from it: there is nothing to draw from.
        QTest::newRow("missing file") << "missing.pdf" << 0 << false;
    }

    void failuresStoreNothing() {
        QFETCH(QString, file);
        QFETCH(int, page);
        QFETCH(bool, renders);
        QVERIFY(writeFile(m_dir.filePath("letter.pdf"), "Dear reader, this is no PDF."));
        PageImages images;
        images.follow({statementOf(m_dir.filePath(file))});
        QSignalSpy stored(&images, &PageImages::imageStored);
        const QUuid id = idOf(m_dir.filePath(file));
        QVERIFY(images.image(id, page, 300).isNull());
        QTRY_COMPARE(images.rendering(), 0);
        QCOMPARE(stored.count(), 0);
        // Nothing comes back on its own; a new request tries once more.
        QVERIFY(images.image(id, page, 300).isNull());
        QCOMPARE(images.rendering(), renders ? 1 : 0);
        QTRY_COMPARE(images.rendering(), 0);
        QCOMPARE(stored.count(), 0);
    }

    void readAgainOfAChangedFileShowsTheNewPage() {
        const QString path = m_dir.filePath("changing.pdf");
        QVERIFY(writeFile(path, rawPdf({squarePage(50, 50)})));
        PageImages images;
        const ReviewStatement statement = statementOf(path);
        images.follow({statement});
        QVERIFY(isDark(waitFor(images, path, 0, 612).toImage(), 100, 100));

        QVERIFY(writeFile(path, rawPdf({squarePage(300, 500)})));
        // An edit keeps what was read, and pages not drawn yet are drawn
        // from it, not from the file as it is now.
        ReviewStatement edited = statement;
        edited.accounts[0].rows.append(ReviewRow{.id = QUuid::createUuid()});
        images.follow({edited});
        QVERIFY(!images.image(idOf(path), 0, 612).isNull());
        const QImage smaller = waitFor(images, path, 0, 306).toImage();
        QVERIFY(isDark(smaller, 50, 50) && !isDark(smaller, 175, 275));

        images.follow({readAgain(edited)});
        QVERIFY(!images.holds(idOf(path)));
        const QImage now = waitFor(images, path, 0, 612).toImage();
        QVERIFY(!isDark(now, 100, 100) && isDark(now, 350, 550));
    }

    // The model's own cache follows its statements.
    void modelsReadAgainAndCloseDropTheFile() {
        const QString path = m_dir.filePath("sample.pdf");
        QVERIFY(writeSample(SampleStatement::checking, path));
        AppModel model(false);
        PageImages &images = *model.images();
        model.open({QUrl::fromLocalFile(path)});
        QTRY_COMPARE(model.statements().size(), 1);
        const QUuid id = model.statements()[0].id;
        const QImage before = waitFor(images, id, 0, 300).toImage();
        QVERIFY(!before.isNull());

        QVERIFY(writeSample(SampleStatement::card, path));
        model.readAgain(id, DateOrder::monthFirst);
        QTRY_VERIFY(!images.holds(id));
        QCOMPARE(model.statements()[0].id, id);
        const QImage after = waitFor(images, id, 0, 300).toImage();
        QVERIFY(!after.isNull() && after != before);

        model.closeStatement(id);
        QVERIFY(!images.holds(id));
    }

    // The preview of a statement shows the pages its rows were read from,
    // whatever became of the file after the read: replaced, gone, or read
    // again as another statement.
    void aFileReplacedAfterItsReadPreviewsThePagesRead() {
        const QString path = m_dir.filePath("replaced.pdf");
        QVERIFY(writeFile(path, rawPdf({squarePage(50, 50), squarePage(300, 500)})));
        AppModel model(false);
        PageImages &images = *model.images();
        model.open({QUrl::fromLocalFile(path)});
        QTRY_COMPARE(model.statements().size(), 1);
        const QUuid read = model.statements()[0].id;

        QVERIFY(writeFile(path, rawPdf({squarePage(300, 500)})));
        const QImage first = waitFor(images, read, 0, 612).toImage();
        QVERIFY(isDark(first, 100, 100) && !isDark(first, 350, 550));
        model.open({QUrl::fromLocalFile(path)});
        QTRY_COMPARE(model.statements().size(), 2);
        const QUuid readAfter = model.statements()[1].id;
        const QImage firstAfter = waitFor(images, readAfter, 0, 612).toImage();
        QVERIFY(!isDark(firstAfter, 100, 100) && isDark(firstAfter, 350, 550));

        QVERIFY(QFile::remove(path));
        const QImage second = waitFor(images, read, 1, 612).toImage();
        QVERIFY(!isDark(second, 100, 100) && isDark(second, 350, 550));
        const QImage firstAgain = waitFor(images, read, 0, 306).toImage();
        QVERIFY(isDark(firstAgain, 50, 50) && !isDark(firstAgain, 175, 275));
    }

    void closingAStatementFreesItsRenderer() {
        const QString other = m_dir.filePath("other.pdf");
        QVERIFY(writeFile(other, rawPdf({squarePage(50, 50)})));
        PageImages images;
        const ReviewStatement statement = statementOf(m_pdf);
        const ReviewStatement kept = statementOf(other);
        images.follow({statement, kept});
        QVERIFY(!waitFor(images, m_pdf, 0, 100).isNull());
        QVERIFY(!waitFor(images, other, 0, 100).isNull());
        // A render still under way is dropped with its renderer.
        images.image(idOf(m_pdf), 1, 100);
        images.follow({kept});
        QVERIFY(!images.holds(idOf(m_pdf)));
        QCOMPARE(images.rendering(), 0);
        QVERIFY(images.holds(idOf(other)));
        QSignalSpy stored(&images, &PageImages::imageStored);
        QTest::qWait(200);
        QCOMPARE(stored.count(), 0);
        images.follow({});
        QVERIFY(!images.holds(idOf(other)));
    }
};

TAMBERLODE_TEST(PageImagesTest)
#include "PageImagesTest.moc"
