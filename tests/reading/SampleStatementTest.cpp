#include "TamberlodeKit/reading/SampleStatement.h"
#include "Platform/PdfDocument.h"
#include "tests/TestRegistry.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tamberlode;

Q_DECLARE_METATYPE(tamberlode::SampleStatement)

namespace {

qint64 closing(const SampleExpectation &expectation, bool card) {
    qint64 net = 0;
    for (const SampleRow &row : expectation.rows)
        net += row.cents;
    return card ? expectation.opening - net : expectation.opening + net;
}

QString pageText(const PdfPage &page) {
    QString text;
    for (const PdfCharacter &c : page.characters())
        text += c.text;
    return text;
}

} // namespace

class SampleStatementTest : public QObject {
    Q_OBJECT

private slots:
    void namesSamples() {
        QCOMPARE(allSampleStatements(),
                 (QList<SampleStatement>{SampleStatement::checking, SampleStatement::card,
                                         SampleStatement::scannedPage, SampleStatement::dayFirst}));
        for (const SampleStatement sample : allSampleStatements())
            QCOMPARE(sampleStatementFromRaw(rawValue(sample)), sample);
        QCOMPARE(rawValue(SampleStatement::scannedPage), QStringLiteral("scannedPage"));
        QVERIFY(!sampleStatementFromRaw(QStringLiteral("savings")));
        QVERIFY(!sampleStatementFromRaw(QStringLiteral("Checking")));
        QCOMPARE(title(SampleStatement::checking), QStringLiteral("Riverbend Checking March 2026"));
        QCOMPARE(title(SampleStatement::card), QStringLiteral("Northgate Card February 2026"));
        QCOMPARE(title(SampleStatement::scannedPage),
                 QStringLiteral("Riverbend Checking (page 2 scanned)"));
        QCOMPARE(title(SampleStatement::dayFirst),
                 QStringLiteral("Harbourside Current Account February 2026"));
    }

    void expectsTheirRows() {
        const SampleExpectation checking = expectedRows(SampleStatement::checking);
        QCOMPARE(checking.rows.size(), 33);
        QCOMPARE(closing(checking, false), 522005);
        QVERIFY(checking.reconciles);
        const SampleExpectation card = expectedRows(SampleStatement::card);
        QCOMPARE(card.rows.size(), 16);
        QCOMPARE(card.rows[1],
                 (SampleRow{Day{2026, 2, 17}, QStringLiteral("PAYMENT THANK YOU"), 84217}));
        QCOMPARE(closing(card, true), 109338);
        const SampleExpectation dayFirst = expectedRows(SampleStatement::dayFirst);
        QCOMPARE(dayFirst.rows.size(), 13);
        QCOMPARE(closing(dayFirst, false), 262542);

        const SampleExpectation scanned = expectedRows(SampleStatement::scannedPage);
        QCOMPARE(scanned.rows, checking.rows);
        QCOMPARE(scanned.opening, checking.opening);
        QVERIFY(!scanned.reconciles);

        const QList<TruthRow> truth = sampleTruth(SampleStatement::checking);
        QCOMPARE(truth.first(), (TruthRow{QStringLiteral("2026-03-02"),
                                          QStringLiteral("MAPLE STREET MARKET"), -8423, 313032}));
        QCOMPARE(truth.last().balance, std::optional<qint64>(522005));
        QCOMPARE(sampleTruth(SampleStatement::card).last(),
                 (TruthRow{QStringLiteral("2026-03-12"), QStringLiteral("HARBOR LIGHT STREAMING"),
                           -1599, std::nullopt}));
    }

    void drawsPdfs_data() {
        QTest::addColumn<SampleStatement>("sample");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<int>("pages");
        QTest::newRow("checking") << SampleStatement::checking << QSizeF(612, 792) << 2;
        QTest::newRow("card") << SampleStatement::card << QSizeF(612, 792) << 1;
        QTest::newRow("scannedPage") << SampleStatement::scannedPage << QSizeF(612, 792) << 2;
        QTest::newRow("dayFirst") << SampleStatement::dayFirst << QSizeF(595, 842) << 1;
    }
    void drawsPdfs() {
        QFETCH(SampleStatement, sample);
        QFETCH(QSizeF, size);
        QFETCH(int, pages);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto written = write(sample, dir.path());
        QVERIFY(std::holds_alternative<QString>(written));
        const QString path = std::get<QString>(written);
        QCOMPARE(path, dir.filePath(title(sample) + QStringLiteral(".pdf")));

        const auto document = PdfDocument::open(path);
        QVERIFY(document);
        QCOMPARE(document->pageCount(), pages);
        for (int i = 0; i < pages; ++i)
            QCOMPARE(document->page(i)->mediaBox(), QRectF(QPointF(0, 0), size));
        const QString footer = QStringLiteral("Page%1of%2").arg(pages).arg(pages);
        const QString last = pageText(*document->page(pages - 1));
        QCOMPARE(last.endsWith(footer), sample != SampleStatement::scannedPage);
    }

    void scansTheSecondPageAsAPicture() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto checking =
            PdfDocument::open(std::get<QString>(write(SampleStatement::checking, dir.path())));
        const auto scanned =
            PdfDocument::open(std::get<QString>(write(SampleStatement::scannedPage, dir.path())));
        QVERIFY(checking && scanned);
        QCOMPARE(scanned->page(1)->characters().size(), 0);
        QVERIFY(checking->page(1)->characters().size() > 20);
        QCOMPARE(pageText(*scanned->page(0)), pageText(*checking->page(0)));
        // The picture carries the drawn page: not a blank sheet.
        const QImage picture = scanned->page(1)->render(36).convertToFormat(QImage::Format_RGB32);
        QVERIFY(picture.width() > 0);
        int dark = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                dark += qGray(picture.pixel(x, y)) < 128;
        QVERIFY(dark > 100);
    }

    void refusesAFolderItCannotWriteTo() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString missing = dir.filePath(QStringLiteral("no/such/folder"));
        const auto written = write(SampleStatement::card, missing);
        QVERIFY(std::holds_alternative<FileError>(written));
        QCOMPARE(std::get<FileError>(written).path,
                 QDir(missing).filePath(title(SampleStatement::card) + QStringLiteral(".pdf")));
        QVERIFY(!QFileInfo::exists(std::get<FileError>(written).path));

        // A file standing where the folder should be.
        QFile file(dir.filePath(QStringLiteral("plain")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(std::holds_alternative<FileError>(write(SampleStatement::card, file.fileName())));
    }
};

TAMBERLODE_TEST(SampleStatementTest)
#include "SampleStatementTest.moc"
