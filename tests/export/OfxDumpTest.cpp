/*
 * Exports one statement as an OFX file, runs the external ofxdump program on it and compares what
 * the program reports with what was written. The report comes back as text: listedTransactions
 * cuts it into Listed records, and postedDate turns its printed dates into days. Both sides are
 * then flattened with listedText, so a mismatch shows up as a readable line. The ledger balance is
 * checked by searching the whole report instead.
 */
#include "TamberlodeKit/export/ExportPlan.h"
#include "TamberlodeKit/export/OfxWriter.h"
#include "tests/TestRegistry.h"
#include "tests/export/ExportFixtures.h"

#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::exportfixtures;

namespace {

// One transaction as the importer reports it.
struct Listed {
    QString amount;
    QDate date;
    QString fitID;
    QString name;
    QString memo;
    friend bool operator==(const Listed &, const Listed &) = default;
};

// Quotes around name and memo keep an empty value visible in a failure message. The single arg()
// call fills the places in one pass, so a percent sign in a name is not replaced again.
QString listedText(const Listed &t) {
    return QStringLiteral("%1 %2 %3 \"%4\" \"%5\"")
        .arg(t.amount, t.date.toString(Qt::ISODate), t.fitID, t.name, t.memo);
}

// "Sat Mar  7 10:59:00 2026 UTC"
QDate postedDate(const QString &text) {
    // simplified() folds the double space before a one-digit day, so day and year stay at indexes
    // 2 and 4.
    const QStringList parts = text.simplified().split(u' ');
    // Too few parts give a null date, which then fails the comparison instead of reading past the
    // list.
    if (parts.size() < 5)
        return {};
    // The month names come from the C locale, so the machine's language does not matter.
    for (int month = 1; month <= 12; ++month)
        if (QLocale::c().monthName(month, QLocale::ShortFormat) == parts[1])
            return QDate(parts[4].toInt(), month, parts[2].toInt());
    return {};
}

// The transactions of ofxdump's report, in order.
QList<Listed> listedTransactions(const QString &report) {
    QList<Listed> listed;
    const auto value = [](const QString &line, QLatin1String label) {
        // Expects the label to be in the line; the callers below test that with contains() first.
        return line.mid(line.indexOf(label) + label.size()).trimmed();
    };
    // A header line opens a record and the labelled lines after it fill the last one. Lines before
    // the first header belong to no transaction and are skipped.
    for (const QString &line : report.split(u'\n')) {
        if (line.startsWith(QLatin1String("ofx_proc_transaction():")))
            listed.append(Listed{});
        else if (listed.isEmpty())
            continue;
        else if (line.contains(QLatin1String("Total money amount:")))
            listed.last().amount = value(line, QLatin1String("Total money amount:"));
        else if (line.contains(QLatin1String("Date posted:")))
            listed.last().date = postedDate(value(line, QLatin1String("Date posted:")));
        else if (line.contains(QLatin1String("ID for this transaction:")))
            listed.last().fitID = value(line, QLatin1String("ID for this transaction:"));
        else if (line.contains(QLatin1String("transaction description:")))
            listed.last().name = value(line, QLatin1String("transaction description:"));
        else if (line.contains(QLatin1String("(memo):")))
            listed.last().memo = value(line, QLatin1String("(memo):"));
    }
    return listed;
}

} // namespace

class OfxDumpTest : public QObject {
    Q_OBJECT

private slots:
    void importerReadsWhatWasWritten_data() {
        QTest::addColumn<bool>("isCard");
        QTest::addColumn<bool>("printedClosing");
        QTest::addColumn<QString>("balance");
        QTest::newRow("bank account") << false << true << "Ledger balance: 500.00";
        QTest::newRow("card account") << true << true << "Ledger balance: -500.00";
        // The rows total 2373.50 and the opening is 100.00.
        QTest::newRow("bank account without a printed closing")
            << false << false << "Ledger balance: 2473.50";
        // The card opens with 100.00 owed and the rows bring in 2373.50, so -2273.50 is owed. The
        // file shows a card's balance with its sign turned: 2273.50.
        QTest::newRow("card account without a printed closing")
            << true << false << "Ledger balance: 2273.50";
    }
    void importerReadsWhatWasWritten() {
        QFETCH(bool, isCard);
        QFETCH(bool, printedClosing);
        QFETCH(QString, balance);
        const QString ofxdump = QStandardPaths::findExecutable(QStringLiteral("ofxdump"));
        // A machine without the program fails the test; it is not skipped.
        QVERIFY2(!ofxdump.isEmpty(), "ofxdump is missing: run scripts/install-deps");

        // The two equal rows must come back with different ids. The other rows cover accents,
        // markup characters, a tab, DEL, text with no ASCII form and a zero amount.
        ReviewAccount written =
            account("4321",
                    {row(-450, QStringLiteral("CARD PURCHASE CAFÉ <Zürich> & Co"), Day{2026, 3, 7}),
                     row(250000, QStringLiteral("SALARY\tMARCH\u007F"), Day{2026, 3, 8}),
                     row(-12000, QStringLiteral("CHECK 1042"), Day{2026, 3, 9}),
                     row(-100, QStringLiteral("東京"), Day{2026, 3, 10}),
                     row(-100, QStringLiteral("東京"), Day{2026, 3, 10}),
                     row(0, QString(300, u'&'), Day{2026, 3, 31})},
                    isCard);
        written.opening = 10000;
        if (printedClosing)
            written.closing = 50000;
        ReviewStatement s = statement(QStringLiteral("March"), {written});
        s.periodStart = Day{2026, 3, 1};
        s.periodEnd = Day{2026, 3, 31};
        const QDateTime now(QDate(2026, 3, 31), QTime(9, 0), QTimeZone::utc());
        const QList<ExportFile> files = Exporter::exportFiles(
            {s},
            [] {
                ExportOptions options;
                options.format = ExportFormat::ofx;
                return options;
            }(),
            {}, now);
        QCOMPARE(files.size(), 1);

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile file(folder.filePath(files[0].name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(files[0].data);
        // Closing flushes the data to disk before the other process opens the file.
        file.close();

        QProcess process;
        // Merges the error channel into the report, so the searches for error texts below see
        // both. It has to be set before start().
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(ofxdump, {file.fileName()});
        QVERIFY(process.waitForFinished(60000));
        const QString report = QString::fromUtf8(process.readAll());
        QVERIFY2(process.exitCode() == 0, qPrintable(report));
        QVERIFY2(!report.contains(QLatin1String("LibOFX ERROR")), qPrintable(report));
        QVERIFY2(!report.contains(QLatin1String("non SGML character")), qPrintable(report));
        QVERIFY2(report.contains(balance), qPrintable(report));

        // The ids come from the exporter itself, so this test shows that they survive the import,
        // not that their values are right.
        const QStringList ids = Exporter::fitIDs(written);
        // NAME holds 32 characters counted after escaping. "CARD PURCHASE CAFE &lt;Zurich" takes
        // 29 and "&gt;" would make 33, so the name stops before it and MEMO carries the full text.
        // Likewise 6 times "&amp;" is 30 characters, and 51 times is 255.
        const QList<Listed> expected{
            {"-4.50", QDate(2026, 3, 7), ids[0], "CARD PURCHASE CAFE <Zurich",
             "CARD PURCHASE CAFE <Zurich> & Co"},
            {"2500.00", QDate(2026, 3, 8), ids[1], "SALARY MARCH", ""},
            {"-120.00", QDate(2026, 3, 9), ids[2], "CHECK 1042", ""},
            {"-1.00", QDate(2026, 3, 10), ids[3], "", ""},
            {"-1.00", QDate(2026, 3, 10), ids[4], "", ""},
            // As many "&amp;" as fit in NAME and MEMO.
            {"0.00", QDate(2026, 3, 31), ids[5], QString(6, u'&'), QString(51, u'&')}};
        const QList<Listed> listed = listedTransactions(report);
        QStringList expectedTexts, listedTexts;
        for (const Listed &t : expected)
            expectedTexts.append(listedText(t));
        for (const Listed &t : listed)
            listedTexts.append(listedText(t));
        QCOMPARE(listedTexts, expectedTexts);
    }
};

TAMBERLODE_TEST(OfxDumpTest)
#include "OfxDumpTest.moc"
