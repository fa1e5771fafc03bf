// Reads a folder of statement PDFs and prints, per file and in total, the
// pages, the time of the text layer and of the parse, and pages per second.
// A truth file beside a PDF (NAME.truth.csv) adds the parse's score.
//
//   reading [FOLDER] [monthFirst|dayFirst]
//
// Without a folder it draws the sample statements into a temporary folder and
// scores each against its own expected rows, reading the day-first sample day
// first unless an order is given.

#include "Platform/PdfDocument.h"
#include "TamberlodeKit/reading/SampleStatement.h"
#include "TamberlodeKit/reading/Scoring.h"
#include "TamberlodeKit/reading/StatementParser.h"
#include "TamberlodeKit/reading/TextLayer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

using namespace tamberlode;

namespace {

// One PDF to read. The order is held per file because the samples do not all share one;
// expectReconciles matters only when there is a truth to score against.
struct Input {
    QString path;
    DateOrder order = DateOrder::monthFirst;
    // The rows expected of the file, when known, and whether it should reconcile.
    std::optional<QList<TruthRow>> truth;
    bool expectReconciles = true;
};

// Sums over the files that could be opened, kept in nanoseconds so that rounding happens only in
// print.
struct Totals {
    int files = 0;
    int pages = 0;
    qint64 textNs = 0;
    qint64 parseNs = 0;
};

double ms(qint64 ns) {
    return double(ns) / 1e6;
}

// 20 pages in 50 ms give 400. No time at all gives 0, as in the total row when no file was read.
double pagesPerSecond(int pages, qint64 ns) {
    return ns > 0 ? pages / (double(ns) / 1e9) : 0;
}

// The rate covers both steps, text layer and parse together. A name longer than 48 bytes is not
// cut and pushes its columns to the right.
void printRow(const QString &name, int pages, qint64 textNs, qint64 parseNs) {
    std::printf("%-48s %6d %10.2f %10.2f %10.1f\n", qPrintable(name), pages, ms(textNs),
                ms(parseNs), pagesPerSecond(pages, textNs + parseNs));
}

void printScore(const StatementScore &s) {
    std::printf("  score: %d/%d correct, %d missed, %d extra, %d amount, %d description, %d date, "
                "%d balance, %d silent; reconciled %s (expected %s)%s\n",
                s.correct, s.truthCount, s.missed, s.extra, s.amountWrong, s.descWrong, s.dateWrong,
                s.balanceWrong, s.silentWrong, s.reconciled ? "yes" : "no",
                s.expectReconciles ? "yes" : "no", s.perfect() ? ", perfect" : "");
    for (const QString &line : s.details)
        std::printf("    %s\n", qPrintable(line));
}

// Times one file, prints its row and adds it to the totals. A file that cannot be opened gets a
// line of its own and stays out of the totals, and the run goes on.
void read(const Input &input, Totals &totals) {
    const QString name = QFileInfo(input.path).fileName();
    QElapsedTimer timer;
    timer.start();
    const auto document = PdfDocument::open(input.path);
    if (!document) {
        std::printf("%-48s cannot be opened as a PDF\n", qPrintable(name));
        return;
    }
    const QList<PageText> pages = TextLayer::pages(*document);
    // The timer started before the file was opened, so the text time includes the opening.
    const qint64 textNs = timer.nsecsElapsed();
    timer.restart();
    const StatementResult result = StatementParser::parse(pages, ParseOptions{input.order});
    const qint64 parseNs = timer.nsecsElapsed();

    printRow(name, int(pages.size()), textNs, parseNs);
    totals.files += 1;
    totals.pages += int(pages.size());
    totals.textNs += textNs;
    totals.parseNs += parseNs;
    // Scored after both times are taken, so scoring costs neither of them.
    if (input.truth)
        printScore(Scoring::score(name, *input.truth, result, input.expectReconciles));
}

// Takes the PDFs directly in the folder, by name, without entering subfolders. All are read in the
// same date order and are expected to reconcile.
QList<Input> folderInputs(const QString &folder, DateOrder order) {
    QList<Input> inputs;
    const QDir dir(folder);
    const QStringList pdfs =
        dir.entryList({QStringLiteral("*.pdf"), QStringLiteral("*.PDF")}, QDir::Files, QDir::Name);
    for (const QString &pdf : pdfs) {
        Input input{dir.filePath(pdf), order, std::nullopt, true};
        // Only the last extension is dropped: march.2026.pdf looks for march.2026.truth.csv.
        const QString truthPath =
            dir.filePath(QFileInfo(pdf).completeBaseName() + QStringLiteral(".truth.csv"));
        if (QFileInfo::exists(truthPath)) {
            // A truth file that cannot be loaded is reported on stderr, and its PDF is still
            // timed, without a score.
            const auto truth = Scoring::loadTruth(truthPath);
            if (const auto *rows = std::get_if<QList<TruthRow>>(&truth))
                input.truth = *rows;
            else
                std::fprintf(stderr, "%s: %s\n", qPrintable(truthPath),
                             qPrintable(std::get<FileError>(truth).reason));
        }
        inputs.append(input);
    }
    return inputs;
}

// Writes every sample into the folder, which must outlive the reading. The first one that cannot
// be written gives nullopt, and main then ends with status 1.
std::optional<QList<Input>> sampleInputs(const QString &folder, std::optional<DateOrder> order) {
    QList<Input> inputs;
    for (const SampleStatement sample : allSampleStatements()) {
        const auto written = write(sample, folder);
        if (const auto *error = std::get_if<FileError>(&written)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(error->path), qPrintable(error->reason));
            return std::nullopt;
        }
        const DateOrder own =
            sample == SampleStatement::dayFirst ? DateOrder::dayFirst : DateOrder::monthFirst;
        // An order from the command line overrides the sample's own: with monthFirst given, the
        // day-first sample is read month first too, and its score reflects that.
        inputs.append({std::get<QString>(written), order.value_or(own), sampleTruth(sample),
                       expectedRows(sample).reconciles});
    }
    return inputs;
}

} // namespace

// Exits with 2 for wrong arguments or a path that is not a folder, and 1 when the samples cannot
// be made. Otherwise it gives 0, even if a PDF could not be opened or a score is not perfect.
int main(int argc, char **argv) {
    // Drawing the samples needs a GUI application, never a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QString folder;
    std::optional<DateOrder> order;
    // Taken from the application, which has already removed Qt's own options; mid(1) drops the
    // program's name.
    const QStringList args = app.arguments().mid(1);
    for (const QString &arg : args) {
        // The arguments may come in either sequence. A word that names a date order is never taken
        // as the folder, and the last order given wins.
        if (const auto given = dateOrderFromRaw(arg))
            order = given;
        else if (folder.isEmpty())
            folder = arg;
        else {
            std::fprintf(stderr, "usage: reading [FOLDER] [monthFirst|dayFirst]\n");
            return 2;
        }
    }

    // Declared out here because its destructor deletes the drawn PDFs, which the loop at the end
    // still reads.
    QTemporaryDir samples;
    QList<Input> inputs;
    if (folder.isEmpty()) {
        if (!samples.isValid()) {
            std::fprintf(stderr, "no temporary folder for the samples\n");
            return 1;
        }
        const auto drawn = sampleInputs(samples.path(), order);
        if (!drawn)
            return 1;
        inputs = *drawn;
    } else {
        if (!QFileInfo(folder).isDir()) {
            std::fprintf(stderr, "%s is not a folder\n", qPrintable(folder));
            return 2;
        }
        inputs = folderInputs(folder, order.value_or(DateOrder::monthFirst));
    }

    std::printf("%-48s %6s %10s %10s %10s\n", "file", "pages", "text ms", "parse ms", "pages/s");
    Totals totals;
    for (const Input &input : inputs)
        read(input, totals);
    // Counts only the files that were read, so a folder without PDFs ends in a row of zeros.
    printRow(QStringLiteral("total (%1 files)").arg(totals.files), totals.pages, totals.textNs,
             totals.parseNs);
    return 0;
}
