/*
 * Draws each sample statement to a PDF in a temporary folder, reads it back and checks that text,
 * positions and parsed rows agree with what the sample claims to hold. expectedRows supplies the
 * rows, the opening balance and whether the parse should reconcile; sampleTruth supplies rows in
 * the form that Scoring compares. drawnPages joins writing and reading for the tests that need
 * page text. The scanned sample shares the checking rows but has a picture as its second page, so
 * several tests expect the opposite result for it.
 */
#include "TamberlodeKit/reading/SampleStatement.h"
#include "Platform/PdfDocument.h"
#include "TamberlodeKit/reading/StatementParser.h"
#include "TamberlodeKit/reading/TextLayer.h"
#include "tests/TestRegistry.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tamberlode;

Q_DECLARE_METATYPE(tamberlode::SampleStatement)
Q_DECLARE_METATYPE(tamberlode::DateOrder)

namespace {

// Row amounts are signed, and a card's opening balance is money owed, so the net is subtracted
// there. With an opening of 100 and rows of -30 and +50 the net is 20: an account closes at 120, a
// card at 80.
qint64 closing(const SampleExpectation &expectation, bool card) {
    qint64 net = 0;
    for (const SampleRow &row : expectation.rows)
        net += row.cents;
    return card ? expectation.opening - net : expectation.opening + net;
}

// Joins the characters with nothing between them, so words run together and expected texts must be
// written without spaces.
QString pageText(const PdfPage &page) {
    QString text;
    // Naming the list keeps it alive for the whole loop, whatever characters() returns.
    const QList<PdfCharacter> characters = page.characters().value();
    for (const PdfCharacter &c : characters)
        text += c.text;
    return text;
}

// Gives an empty list when the file can't be written or opened, so callers check the number of
// pages before indexing.
QList<PageText> drawnPages(SampleStatement sample, const QTemporaryDir &dir) {
    const auto written = write(sample, dir.path());
    if (!std::holds_alternative<QString>(written))
        return {};
    const auto document = PdfDocument::open(std::get<QString>(written));
    return document ? TextLayer::pages(*document) : QList<PageText>{};
}

QStringList lineTexts(const PageText &page) {
    QStringList texts;
    for (const Line &line : page.lines)
        texts.append(line.text());
    return texts;
}

// Returns the first exact match in line order, or null. Punctuation counts: "Tamberlode" finds the
// word in the heading and not "Tamberlode." in the footer. The pointer leads into the page passed
// in and is valid only while that page lives.
const Word *findWord(const PageText &page, const QString &text) {
    for (const Line &line : page.lines)
        for (const Word &word : line.words)
            if (word.text == text)
                return &word;
    return nullptr;
}

} // namespace

class SampleStatementTest : public QObject {
    Q_OBJECT

private slots:
    void namesSamples() {
        // The order of the list is part of the check, not just its members.
        QCOMPARE(allSampleStatements(),
                 (QList<SampleStatement>{SampleStatement::checking, SampleStatement::card,
                                         SampleStatement::scannedPage, SampleStatement::dayFirst}));
        for (const SampleStatement sample : allSampleStatements())
            QCOMPARE(sampleStatementFromRaw(rawValue(sample)), sample);
        QCOMPARE(rawValue(SampleStatement::scannedPage), QStringLiteral("scannedPage"));
        // An unknown name and one in the wrong case both give no value.
        QVERIFY(!sampleStatementFromRaw(QStringLiteral("savings")));
        QVERIFY(!sampleStatementFromRaw(QStringLiteral("Checking")));
        // Titles also become file names, as drawsPdfs checks, so a changed title changes the path
        // that write returns.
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
        // 522005 cents is the 5,220.05 printed as the ending balance, so the row list and the
        // drawn heading must change together. The day-first sample is tied to its printed 2,625.42
        // in the same way.
        QCOMPARE(closing(checking, false), 522005);
        QVERIFY(checking.reconciles);
        const SampleExpectation card = expectedRows(SampleStatement::card);
        QCOMPARE(card.rows.size(), 16);
        // A payment is positive here although the card prints it as -842.17; the sign is turned so
        // that money in is positive for every kind of account.
        QCOMPARE(card.rows[1],
                 (SampleRow{Day{2026, 2, 17}, QStringLiteral("PAYMENT THANK YOU"), 84217}));
        QCOMPARE(closing(card, true), 109338);
        const SampleExpectation dayFirst = expectedRows(SampleStatement::dayFirst);
        QCOMPARE(dayFirst.rows.size(), 13);
        QCOMPARE(closing(dayFirst, false), 262542);

        const SampleExpectation scanned = expectedRows(SampleStatement::scannedPage);
        // The scanned sample expects the full set of rows, including those that exist only in the
        // picture. That is why it can't reconcile.
        QCOMPARE(scanned.rows, checking.rows);
        QCOMPARE(scanned.opening, checking.opening);
        QVERIFY(!scanned.reconciles);

        const QList<TruthRow> truth = sampleTruth(SampleStatement::checking);
        // Truth dates are ISO text and the last number is the running balance after the row.
        QCOMPARE(truth.first(), (TruthRow{QStringLiteral("2026-03-02"),
                                          QStringLiteral("MAPLE STREET MARKET"), -8423, 313032}));
        QCOMPARE(truth.last().balance, std::optional<qint64>(522005));
        // The card prints no running balance, so there is none to compare.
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
        // The day-first sample is on A4 paper, the others on US letter, both in points.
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
        // The returned path is the folder plus the title, so callers can rely on the name.
        QCOMPARE(path, dir.filePath(title(sample) + QStringLiteral(".pdf")));

        const auto document = PdfDocument::open(path);
        QVERIFY(document);
        QCOMPARE(document->pageCount(), pages);
        for (int i = 0; i < pages; ++i)
            QCOMPARE(document->page(i)->mediaBox(), QRectF(QPointF(0, 0), size));
        // The footer is looked for on the last page, so both numbers are the page count: two pages
        // give "Page2of2".
        const QString footer = QStringLiteral("Page%1of%2").arg(pages).arg(pages);
        const QString last = pageText(*document->page(pages - 1));
        // Checks both directions: the footer must be there as text on a drawn page and must be
        // absent when the last page is a picture.
        QCOMPARE(last.endsWith(footer), sample != SampleStatement::scannedPage);
    }

    void scansTheSecondPageAsAPicture() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Both files go into one folder; their different titles keep the second from replacing the
        // first.
        const auto checking =
            PdfDocument::open(std::get<QString>(write(SampleStatement::checking, dir.path())));
        const auto scanned =
            PdfDocument::open(std::get<QString>(write(SampleStatement::scannedPage, dir.path())));
        QVERIFY(checking && scanned);
        QCOMPARE(scanned->page(1)->characters()->size(), 0);
        // Shows that the drawn page does have text, which gives the zero above its meaning.
        QVERIFY(checking->page(1)->characters()->size() > 20);
        QCOMPARE(pageText(*scanned->page(0)), pageText(*checking->page(0)));
        // The picture carries the drawn page: not a blank sheet.
        const QImage picture = scanned->page(1)->render(36).convertToFormat(QImage::Format_RGB32);
        QVERIFY(picture.width() > 0);
        // Counts pixels darker than middle grey, each comparison adding 0 or 1. A blank white page
        // would give 0.
        int dark = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                dark += qGray(picture.pixel(x, y)) < 128;
        QVERIFY(dark > 100);
    }

    // Texts sharing a baseline read back as one line.
    void readsBackWhatItPrints_data() {
        QTest::addColumn<SampleStatement>("sample");
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("lines");
        // A left and a right text on the same baseline come back as one string, such as the bank
        // name followed by the statement period.
        QTest::newRow("checking heading")
            << SampleStatement::checking << 0
            << QStringList{
                   "Riverbend Community Bank Statement period March 1, 2026 through March "
                   "31, 2026",
                   "Sample statement for trying Tamberlode Account number XXXXXX2048",
                   "Ending balance on March 31, 2026 5,220.05",
                   "Date Description Withdrawals Deposits Balance",
                   "03/02 MAPLE STREET MARKET 84.23 3,130.32",
                   "Sample statement drawn by Tamberlode. Invented bank, names and numbers; "
                   "not a real account. Page 1 of 2"};
        // Page indexes start at 0, so this is the second page.
        QTest::newRow("checking continued")
            << SampleStatement::checking << 1
            << QStringList{"MORGAN EXAMPLE Riverbend Community Bank (continued)",
                           "03/24 CHECK 1042 225.00 5,304.10", "03/31 INTEREST PAID 0.37 5,232.05"};
        QTest::newRow("card") << SampleStatement::card << 0
                              << QStringList{"Payment Due Date 04/08/26",
                                             "Minimum Payment Due 35.00", "Credit Limit 6,000.00",
                                             "02/16 COPPER KETTLE BISTRO 56.12",
                                             "02/17 PAYMENT THANK YOU -842.17"};
        // The pound sign is printed with the summary balances but not in the table rows, and both
        // forms have to survive reading.
        QTest::newRow("day first")
            << SampleStatement::dayFirst << 0
            << QStringList{"Sample statement for trying Tamberlode Sort code 00-00-00",
                           "Opening balance £1,520.40", "Closing balance £2,625.42",
                           "27/02/2026 INTEREST 0.42 2,625.42"};
    }
    void readsBackWhatItPrints() {
        QFETCH(SampleStatement, sample);
        QFETCH(int, page);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QList<PageText> pages = drawnPages(sample, dir);
        // QVERIFY leaves the function on failure, so the indexing below never runs on the empty
        // list of a failed write.
        QVERIFY(page < pages.size());
        const QStringList texts = lineTexts(pages[page]);
        // Each text must equal a whole line; lines of the page that aren't listed are ignored.
        for (const QString &line : lines)
            QVERIFY2(texts.contains(line), qPrintable(line));
    }

    // Right-aligned texts end exactly at their column, and fonts keep their
    // fractional sizes.
    void placesTextInPoints() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QList<PageText> pages = drawnPages(SampleStatement::checking, dir);
        QCOMPARE(pages.size(), 2);
        const PageText &first = pages[0];
        // The first element is spelled out as a pair because the braced ones after it can't fix
        // the type of the list. Each text must be a whole word on the first page, since findWord
        // gives null otherwise. Edges are compared in hundredths of a point, so 557.998 still
        // counts as 558.
        for (const auto &[text, right] : {std::pair{"Balance", 558.0},
                                          {"84.23", 398.0},
                                          {"2,412.38", 474.0},
                                          {"XXXXXX2048", 558.0},
                                          {"+5,394.12", 550.0}})
            QCOMPARE(qRound(findWord(first, QString::fromUtf8(text))->maxX * 100),
                     qRound(right * 100));
        // Left-aligned text is checked at its start. QCOMPARE allows doubles a tiny relative
        // difference, so no scaling is needed.
        QCOMPARE(findWord(first, QStringLiteral("Description"))->minX, 104.0);

        // Word height grows with font size, so dividing by the height of a row word cancels the
        // font's own proportions. Taking the row as 900, a font at 7.5 ninths of its size gives
        // 750; a size rounded to 8 would give 800 and fail.
        const double row = findWord(first, QStringLiteral("MAPLE"))->height();
        QCOMPARE(qRound(findWord(first, QStringLiteral("Tamberlode"))->height() / row * 900), 750);
        QCOMPARE(qRound(findWord(first, QStringLiteral("XXXXXX2048"))->height() / row * 900), 850);
        QCOMPARE(qRound(findWord(first, QStringLiteral("history"))->height() / row * 900), 1050);
    }

    // Each sample, read back and parsed, gives the rows it was drawn from.
    void parsesToItsOwnRows_data() {
        // The date order is passed to the parser and not detected, so each sample names its own.
        QTest::addColumn<SampleStatement>("sample");
        QTest::addColumn<DateOrder>("order");
        QTest::newRow("checking") << SampleStatement::checking << DateOrder::monthFirst;
        QTest::newRow("card") << SampleStatement::card << DateOrder::monthFirst;
        QTest::newRow("scannedPage") << SampleStatement::scannedPage << DateOrder::monthFirst;
        QTest::newRow("dayFirst") << SampleStatement::dayFirst << DateOrder::dayFirst;
    }
    void parsesToItsOwnRows() {
        QFETCH(SampleStatement, sample);
        QFETCH(DateOrder, order);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const StatementResult result = StatementParser::parse(drawnPages(sample, dir), {order});
        const SampleExpectation expectation = expectedRows(sample);
        // The score is told whether to expect reconciliation, so the scanned sample's failure to
        // balance is a result that matches.
        const StatementScore score =
            Scoring::score(rawValue(sample), sampleTruth(sample), result, expectation.reconciles);
        QCOMPARE(result.accounts.size(), 1);
        // Holds for the scanned sample too.
        QCOMPARE(result.accounts[0].opening, expectation.opening);
        if (sample != SampleStatement::scannedPage) {
            // On failure the message lists every mismatch, one per line.
            QVERIFY2(score.perfect(), qPrintable(score.details.join(QLatin1Char('\n'))));
            QVERIFY(result.scannedPages.isEmpty());
            return;
        }
        // The second page is a picture: its nine rows are missed and the
        // balances cannot add up, and the parse says so.
        QCOMPARE(result.scannedPages, QList<int>{2});
        // 24 read and 9 missed make up the 33 rows of the checking sample.
        QCOMPARE(score.correct, 24);
        QCOMPARE(score.missed, 9);
        // matched() includes the correct rows, already 24, so the sum stays at 24 only if no row
        // was paired with an error, invented or given a wrong balance.
        QCOMPARE(score.matched() + score.extra + score.balanceWrong, 24);
        QVERIFY(!score.reconciled);
        QCOMPARE(score.reconciled, score.expectReconciles);
        // Nine rows are lost, so the result must carry a warning.
        QVERIFY(score.warned);
    }

    void refusesAFolderItCannotWriteTo() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString missing = dir.filePath(QStringLiteral("no/such/folder"));
        // write doesn't create missing folders; it reports an error instead.
        const auto written = write(SampleStatement::card, missing);
        QVERIFY(std::holds_alternative<FileError>(written));
        // The error names the full path of the intended file, not just the folder.
        QCOMPARE(std::get<FileError>(written).path,
                 QDir(missing).filePath(title(SampleStatement::card) + QStringLiteral(".pdf")));
        QVERIFY(!QFileInfo::exists(std::get<FileError>(written).path));

        // A file standing where the folder should be.
        QFile file(dir.filePath(QStringLiteral("plain")));
        // Opening for writing creates the empty file, which has to exist for this case.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The file's own path is passed as the folder, so no PDF can be created beneath it.
        QVERIFY(std::holds_alternative<FileError>(write(SampleStatement::card, file.fileName())));
    }
};

TAMBERLODE_TEST(SampleStatementTest)
#include "SampleStatementTest.moc"
