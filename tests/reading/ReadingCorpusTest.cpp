// Reads every statement of the reading corpus (tests/reading/corpus: PDFs
// from real producers, each beside its truth file) as the application reads
// a file, through a PDF worker, and holds each to the score its manifest
// records. A statement read worse, or whose wrong rows were flagged and are
// now silent, fails, naming the first row that differs; one read better asks
// for its manifest line to be raised.

#include "TamberlodeKit/reading/Scoring.h"
#include "TamberlodeKit/reading/StatementParser.h"
#include "TamberlodeKit/text/CentsFormat.h"
#include "tests/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <optional>

using namespace tamberlode;

namespace {

const QString corpusFolder = QStringLiteral(TAMBERLODE_READING_CORPUS);

// How the rows a statement reads wrong show: each flagged (a row note, an
// account or statement note, an account that does not reconcile), or some
// of them silent.
enum class Wrong { flagged, silent };

std::optional<Wrong> wrongFromRaw(const QString &raw) {
    if (raw == QLatin1String("flagged"))
        return Wrong::flagged;
    if (raw == QLatin1String("silent"))
        return Wrong::silent;
    return std::nullopt;
}

QString rawValue(std::optional<Wrong> wrong) {
    if (!wrong)
        return {};
    return *wrong == Wrong::flagged ? QStringLiteral("flagged") : QStringLiteral("silent");
}

// One line of the manifest: what a statement's read must reach.
struct Expected {
    QString file;
    DateOrder order = DateOrder::monthFirst;
    int rows = 0;  // truth rows read right, balance included
    int extra = 0; // rows read that the truth does not have, at most
    bool reconciles = false;
    QString reason; // why the rules cannot read it all, when they cannot
    // For a statement not read whole: whether every wrong row is flagged.
    // Absent where not recorded, and for a statement read whole.
    std::optional<Wrong> wrong;
};

QList<Expected> manifest(QString *error) {
    QFile file(QDir(corpusFolder).filePath(QStringLiteral("manifest.csv")));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.fileName() + QStringLiteral(": ") + file.errorString();
        return {};
    }
    QList<Expected> entries;
    const QList<QStringList> rows = Scoring::csvRows(QString::fromUtf8(file.readAll()));
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QStringList &f = rows[i];
        const auto order = dateOrderFromRaw(f.value(1));
        bool rowsRead = false;
        bool extraRead = false;
        Expected e{f.value(0),
                   order.value_or(DateOrder::monthFirst),
                   f.value(2).toInt(&rowsRead),
                   f.value(3).toInt(&extraRead),
                   f.value(4) == QLatin1String("yes"),
                   f.value(5),
                   wrongFromRaw(f.value(6))};
        const bool yesOrNo =
            f.value(4) == QLatin1String("yes") || f.value(4) == QLatin1String("no");
        const bool wrongRead = f.value(6).isEmpty() || e.wrong;
        if (f.size() < 5 || !order || !rowsRead || !extraRead || !yesOrNo || !wrongRead) {
            *error = QStringLiteral("manifest line %1 cannot be read").arg(i + 1);
            return {};
        }
        entries.append(e);
    }
    return entries;
}

QString manifestLine(const Expected &e) {
    return QStringList{e.file,
                       rawValue(e.order),
                       QString::number(e.rows),
                       QString::number(e.extra),
                       e.reconciles ? QStringLiteral("yes") : QStringLiteral("no"),
                       e.reason,
                       rawValue(e.wrong)}
        .join(QLatin1Char(','));
}

bool sameRow(const TruthRow &truth, const Transaction &read) {
    return truth.date == read.date.isoText() &&
           Scoring::normalizedDescription(truth.description) ==
               Scoring::normalizedDescription(read.description) &&
           truth.cents == read.cents && (!truth.balance || truth.balance == read.balance);
}

// Every row read wrong, missed or read extra counts, not only wrong amounts.
// A read that warns as a whole flags them all; otherwise each wrong row must
// carry a note, and a missed row has none to carry.
std::optional<Wrong> wrongRows(const QList<TruthRow> &truth, const QList<Transaction> &read,
                               bool warned) {
    QList<bool> paired(truth.size(), false);
    qsizetype wrong = 0;
    bool silent = false;
    for (const Transaction &row : read) {
        qsizetype t = 0;
        while (t < truth.size() && (paired[t] || !sameRow(truth[t], row)))
            ++t;
        if (t < truth.size()) {
            paired[t] = true;
            continue;
        }
        ++wrong;
        silent = silent || row.flags.isEmpty();
    }
    const qsizetype missed = std::count(paired.begin(), paired.end(), false);
    if (wrong + missed == 0)
        return std::nullopt;
    return warned || (!silent && missed == 0) ? Wrong::flagged : Wrong::silent;
}

QString rowText(const QString &date, const QString &description, qint64 cents,
                std::optional<qint64> balance) {
    return QStringLiteral("%1 \"%2\" %3 balance %4")
        .arg(date, description, centsText(cents), centsText(balance));
}

// The first row, in the statement's order, that the read does not give as the
// truth has it: "row N: expected …, read …".
QString firstDifference(const QList<TruthRow> &truth, const QList<Transaction> &read) {
    for (qsizetype i = 0; i < std::max(truth.size(), read.size()); ++i) {
        const QString expected = i < truth.size() ? rowText(truth[i].date, truth[i].description,
                                                            truth[i].cents, truth[i].balance)
                                                  : QStringLiteral("no row");
        const QString got = i < read.size() ? rowText(read[i].date.isoText(), read[i].description,
                                                      read[i].cents, read[i].balance)
                                            : QStringLiteral("no row");
        const bool same = i < truth.size() && i < read.size() && sameRow(truth[i], read[i]);
        if (!same)
            return QStringLiteral("row %1: expected %2, read %3").arg(i + 1).arg(expected, got);
    }
    return QStringLiteral("every row as expected");
}

} // namespace

Q_DECLARE_METATYPE(Expected)

class ReadingCorpusTest : public QObject {
    Q_OBJECT

private slots:
    // Every PDF of the folder is in the manifest, and every line names one.
    void manifestCoversTheCorpus() {
        QString error;
        const QList<Expected> entries = manifest(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList listed;
        for (const Expected &e : entries)
            listed << e.file;
        listed.sort();
        QStringList pdfs = QDir(corpusFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        pdfs.sort();
        QCOMPARE(listed, pdfs);
    }

    void statements_data() {
        QTest::addColumn<Expected>("expected");
        QString error;
        const QList<Expected> entries = manifest(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (const Expected &e : entries)
            QTest::newRow(qPrintable(e.file)) << e;
    }
    void statements() {
        QFETCH(Expected, expected);
        const QDir dir(corpusFolder);
        const QString pdf = dir.filePath(expected.file);
        const auto truth = Scoring::loadTruth(
            dir.filePath(QFileInfo(pdf).completeBaseName() + QStringLiteral(".truth.csv")));
        if (const auto *error = std::get_if<FileError>(&truth))
            QFAIL(qPrintable(error->path + QStringLiteral(": ") + error->reason));
        const auto &rows = std::get<QList<TruthRow>>(truth);
        const auto result = StatementParser::parse(pdf, ParseOptions{expected.order});
        QVERIFY2(result, qPrintable(expected.file + QStringLiteral(" gives no statement")));

        const StatementScore score = Scoring::score(expected.file, rows, *result, true);
        Expected now = expected;
        now.rows = score.correct - score.balanceWrong;
        now.extra = score.extra;
        // A read that found no account has nothing to reconcile.
        now.reconciles = score.reconciled && !result->accounts.isEmpty();
        now.wrong = wrongRows(rows, result->allTransactions(), score.warned);
        const bool worse = now.rows < expected.rows || now.extra > expected.extra ||
                           (expected.reconciles && !now.reconciles) ||
                           (expected.wrong == Wrong::flagged && now.wrong == Wrong::silent);
        if (worse) {
            QFAIL(qPrintable(
                QStringLiteral("%1 reads worse than its manifest line: %2 of %3 rows right, %4 "
                               "extra, %5, wrong rows %6 (manifest: %7 rows, %8 extra, %9, wrong "
                               "rows %10)\n  %11\n  %12")
                    .arg(expected.file)
                    .arg(now.rows)
                    .arg(score.truthCount)
                    .arg(now.extra)
                    .arg(now.reconciles ? "reconciled" : "not reconciled")
                    .arg(now.wrong ? rawValue(now.wrong) : QStringLiteral("none"))
                    .arg(expected.rows)
                    .arg(expected.extra)
                    .arg(expected.reconciles ? "reconciled" : "not reconciled")
                    .arg(expected.wrong ? rawValue(expected.wrong) : QStringLiteral("unrecorded"))
                    .arg(firstDifference(rows, result->allTransactions()),
                         score.details.join(QStringLiteral("\n  ")))));
        }
        // A silent statement now flagged, or one whose wrong rows are not
        // yet recorded, has a better line to write too.
        if (now.rows > expected.rows || now.extra < expected.extra ||
            now.reconciles != expected.reconciles || now.wrong != expected.wrong)
            qInfo().noquote() << expected.file << "reads better than its manifest line: raise it to"
                              << manifestLine(now);
    }
};

TAMBERLODE_TEST(ReadingCorpusTest)
#include "ReadingCorpusTest.moc"
