/*
 * Runs drawn sample statements through the whole reading path: a sample is written as a PDF into a
 * temporary directory, its pages are extracted, fingerprinted and parsed, and the result becomes a
 * ReviewStatement. The tests then compare that statement with the rows the sample was drawn from,
 * check when it may be exported, and check that its fingerprint depends on neither the file's
 * place nor the date order. A failing step in the helper gives an empty optional, so each test
 * verifies the optional before using it.
 */
#include "Platform/PdfDocument.h"
#include "TamberlodeKit/export/StatementFingerprint.h"
#include "TamberlodeKit/reading/SampleStatement.h"
#include "TamberlodeKit/reading/StatementParser.h"
#include "TamberlodeKit/reading/TextLayer.h"
#include "TamberlodeKit/review/ReviewStatement.h"
#include "tests/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tamberlode;

// Lets the two types travel as typed columns of the data table, where QFETCH takes them out again.
Q_DECLARE_METATYPE(tamberlode::SampleStatement)
Q_DECLARE_METATYPE(tamberlode::DateOrder)

namespace {

// A drawn sample, read and parsed like any opened PDF.
std::optional<ReviewStatement> review(SampleStatement sample, DateOrder order,
                                      const QTemporaryDir &dir) {
    // The result is a variant that holds the path of the written file as a QString on success;
    // with its other alternative there is nothing to read.
    const auto written = write(sample, dir.path());
    if (!std::holds_alternative<QString>(written))
        return std::nullopt;
    const QString path = std::get<QString>(written);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    const auto document = PdfDocument::fromData(bytes);
    if (!document)
        return std::nullopt;
    const QList<PageText> pages = TextLayer::pages(*document);
    QList<QSizeF> sizes;
    for (const PageText &page : pages)
        sizes.append(page.size);
    // The parser and the statement are given the same order, so a doubt the statement reports is
    // about the order its dates were really read in.
    return ReviewStatement::fromResult(
        QUuid::createUuid(), title(sample), QUrl::fromLocalFile(path),
        statementFingerprint(pages, bytes), sizes, StatementParser::parse(pages, {order}), order);
}

} // namespace

class ReviewEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    // Every sample read in its own date order balances from its rows and can
    // be exported without a question, except the one whose second page is a
    // picture: its gap is exactly the rows that page hides.
    void samples_data() {
        QTest::addColumn<SampleStatement>("sample");
        QTest::addColumn<DateOrder>("order");
        for (SampleStatement sample : allSampleStatements()) {
            QTest::newRow(qPrintable(rawValue(sample)))
                << sample
                << (sample == SampleStatement::dayFirst ? DateOrder::dayFirst
                                                        : DateOrder::monthFirst);
        }
    }
    void samples() {
        QFETCH(SampleStatement, sample);
        QFETCH(DateOrder, order);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        std::optional<ReviewStatement> statement = review(sample, order, dir);
        QVERIFY(statement);
        QVERIFY(statement->fingerprint.startsWith(QLatin1Char('t')));
        QCOMPARE(statement->accounts.size(), 1);

        const SampleExpectation expected = expectedRows(sample);
        // A reference, not a copy: confirming this account further down has to change the
        // statement itself.
        ReviewAccount &account = statement->accounts[0];
        QCOMPARE(account.opening, expected.opening);
        qint64 drawn = 0;
        for (const SampleRow &row : expected.rows)
            drawn += row.cents;
        qint64 read = 0;
        for (const ReviewRow &row : account.rows)
            read += row.cents;
        // What the statement prints as its closing balance follows from every
        // drawn row; the gap is what the rows read fall short of it.
        QCOMPARE(account.closing, expected.opening + account.sign() * drawn);
        // Signed like the rows: 10000 cents drawn and 7500 read would leave 2500 missing. No gap
        // is reported as an empty optional, never as 0.
        const qint64 missing = drawn - read;
        QCOMPARE(account.signedGap(), missing == 0 ? std::nullopt : std::optional(missing));

        if (sample != SampleStatement::scannedPage) {
            QCOMPARE(account.rows.size(), expected.rows.size());
            QVERIFY(account.balances());
            QVERIFY(account.likelyRows().isEmpty());
            QVERIFY(statement->issues().isEmpty());
            QVERIFY(statement->allProven());
            QVERIFY(statement->readyToExport());
            return;
        }
        QCOMPARE(account.rows.size(), 24);
        QCOMPARE(statement->scannedPages, QList<int>{2});
        QVERIFY(!statement->allPagesScanned());
        // The picture page adds a single note to the statement's warnings and the account's own
        // notes.
        QCOMPARE(statement->issues().notes, statement->warnings.size() + account.notes.size() + 1);
        QVERIFY(!statement->readyToExport());
        // The gap is accepted on the account and the notes on the statement; one confirmation does
        // not stand in for the other.
        account.confirm();
        statement->confirmIssues();
        QVERIFY(statement->readyToExport());
    }

    // Day-first dates read month first: the order is in doubt, the days past
    // the 12th cannot be read, and no confirmation makes it ready.
    void dayFirstReadMonthFirst() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        std::optional<ReviewStatement> statement =
            review(SampleStatement::dayFirst, DateOrder::monthFirst, dir);
        QVERIFY(statement);
        QVERIFY(statement->dateOrderInDoubt());
        QVERIFY(statement->dateNoteCount() > 0);
        for (ReviewAccount &account : statement->accounts)
            account.confirm();
        statement->confirmIssues();
        QVERIFY(!statement->readyToExport());
    }

    void fingerprintIgnoresTheFile() {
        QTemporaryDir first;
        QTemporaryDir second;
        QVERIFY(first.isValid() && second.isValid());
        const auto a = review(SampleStatement::card, DateOrder::monthFirst, first);
        // Another directory and another date order, to show that neither reaches the fingerprint.
        const auto b = review(SampleStatement::card, DateOrder::dayFirst, second);
        QVERIFY(a && b);
        QCOMPARE(a->fingerprint, b->fingerprint);
        // The leading 't' and 64 more characters.
        QCOMPARE(a->fingerprint.size(), 65);
        const auto c = review(SampleStatement::checking, DateOrder::monthFirst, first);
        QVERIFY(c && c->fingerprint != a->fingerprint);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it.
TAMBERLODE_TEST(ReviewEndToEndTest)
#include "ReviewEndToEndTest.moc"
