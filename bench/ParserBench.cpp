// Parse time per page on generated statements, against the text layer's time
// for the same pages. The page texts are read once, outside the timed loop.

#include "Platform/PdfDocument.h"
#include "TamberlodeKit/reading/StatementParser.h"
#include "TamberlodeKit/reading/TextLayer.h"
#include "tests/reading/ParserFixtures.h"
#include "tests/support/PdfSketch.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace tamberlode;
using namespace tamberlode::fixtures;

namespace {

// Also the stride of the running row number in writeStatement: page 2, counted from 0, starts at
// row 90.
constexpr int rowsPerPage = 45;

// Groups the thousands and keeps two decimals whatever the machine's locale, so 123456 gives
// "1,234.56".
QString money(qint64 cents) {
    return QLocale(QLocale::English).toString(double(cents) / 100, 'f', 2);
}

// A checking statement of `pages` pages, each a full table of rows.
void writeStatement(const QString &path, int pages) {
    const QList<Column> columns{{"Date", 54, false},
                                {"Description", 100, false},
                                {"Withdrawals", 400, true},
                                {"Deposits", 480, true},
                                {"Balance", 558, true}};
    PdfSketch pdf(path, {612, 792});
    // Kept in whole cents, so the running balance stays exact over thousands of rows: this is
    // 1,000,000.00.
    qint64 balance = 100000000;
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            pdf.newPage();
        // Where the table starts. The first page moves it down to 140, below the opening balance
        // drawn at 115.
        double y = 84;
        if (page == 0) {
            pdf.text(54, 60, "Riverside Community Bank", 14, true);
            pdf.text(54, 80, "Account Number: 0001 2345 6789");
            pdf.text(54, 95, "Statement Period: 03/01/2026 - 03/31/2026");
            pdf.text(62, 115, "Beginning balance on March 1, 2026");
            pdf.text(540, 115, money(balance), 9, false, true);
            y = 140;
        }
        QList<QStringList> rows;
        for (int r = 0; r < rowsPerPage; ++r) {
            const int n = page * rowsPerPage + r;
            // Every third row is a deposit and the rest are withdrawals: row 0 gives +10.00, row 1
            // gives -11.37, row 2 gives -12.74. The size runs from 10.00 to 909.99 and is never
            // zero, so each row fills exactly one of the two amount columns.
            const qint64 cents = (n % 3 == 0 ? 1 : -1) * (1000 + (n * 137) % 90000);
            balance += cents;
            // Days go from 01 to 28 and start over: row 27 is 03/28 and row 28 is 03/01 again.
            // Every date stays inside the statement period, but the dates do not rise through the
            // whole table.
            rows << QStringList{QString("03/%1").arg(1 + n % 28, 2, 10, QChar('0')),
                                QString("Card purchase %1 Main Street").arg(n),
                                cents < 0 ? money(-cents) : QString(),
                                cents > 0 ? money(cents) : QString(), money(balance)};
        }
        table(pdf, y, columns, rows);
        pdf.text(558, 762, QString("Page %1 of %2").arg(page + 1).arg(pages), 7.5, false, true);
    }
}

// The open document is kept beside its page texts because BM_TextLayer reads it again in each
// iteration, while BM_Parse needs only the texts.
struct Statement {
    std::unique_ptr<PdfDocument> document;
    QList<PageText> pages;
};

// Drawn and read on the first request for a page count, then kept, so BM_Parse and BM_TextLayer of
// the same size share one statement. A std::map does not move its entries when it grows, so
// references given out earlier stay valid.
const Statement &statement(int pages) {
    static std::map<int, Statement> made;
    auto found = made.find(pages);
    if (found == made.end()) {
        // The folder and its PDF are deleted at the end of this block, so later reads must work
        // from the open document alone.
        QTemporaryDir dir;
        const QString path = dir.filePath("statement.pdf");
        writeStatement(path, pages);
        Statement s;
        s.document = PdfDocument::open(path);
        s.pages = TextLayer::pages(*s.document);
        found = made.emplace(pages, std::move(s)).first;
    }
    return found->second;
}

// The library multiplies the page count by the iterations, divides by the time and inverts the
// result, which gives seconds per page. At 50 pages in 10 ms an iteration, that is 5,000 pages a
// second, shown as 200 microseconds.
void perPage(benchmark::State &state, int pages) {
    state.counters["per_page"] = benchmark::Counter(
        pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Parse(benchmark::State &state) {
    const int pages = int(state.range(0));
    const Statement &s = statement(pages);
    for (auto _ : state) {
        auto result = StatementParser::parse(s.pages, {});
        benchmark::DoNotOptimize(result);
    }
    perPage(state, pages);
}

void BM_TextLayer(benchmark::State &state) {
    const int pages = int(state.range(0));
    const Statement &s = statement(pages);
    for (auto _ : state) {
        auto texts = TextLayer::pages(*s.document);
        benchmark::DoNotOptimize(texts);
    }
    perPage(state, pages);
}

// Hostile page texts, built without a PDF: the parse must grow linearly with
// their size.

// A line of `count` one-word column titles that a header would hold, then 30
// rows with an amount each.
QList<PageText> manyLabels(int count) {
    const QStringList titles{"Date", "Description", "Amount"};
    Line header;
    // The titles stand 60 points apart: Date at 0, Description at 60, Amount at 120, then Balance
    // for all the rest.
    for (int i = 0; i < count; ++i)
        header.words +=
            fixtures::words({i < 3 ? titles[i] : QStringLiteral("Balance"), 60.0 * i}, 60);
    header.top = 60;
    header.bottom = 70;
    PageText page = fixtures::Sheet{}.pageText();
    page.lines = {header};
    for (int r = 0; r < 30; ++r)
        page.lines += fixtures::line(
            {{"03/02", 0}, {"Coffee shop", 60}, {QString::number(r + 1) + ".25", 170, true}},
            80 + 12 * r);
    return {page};
}

// `count` lines naming accounts, over 10,000 different numbers, 1,000 lines a page.
QList<PageText> manyAccounts(int count) {
    QList<PageText> pages;
    for (int i = 0; i < count; ++i) {
        if (i % 1000 == 0) {
            pages += fixtures::Sheet{}.pageText();
            // Set before any line is added, since each line below is given its page's index.
            pages.last().index = int(pages.size() - 1);
        }
        pages.last().lines += fixtures::line(
            {{QStringLiteral("Account number 1000%1").arg(i % 10000, 4, 10, QChar('0')), 60}},
            60 + 0.7 * (i % 1000), pages.last().index);
    }
    return pages;
}

void BM_ParseHostile(benchmark::State &state, QList<PageText> (*make)(int)) {
    const QList<PageText> pages = make(int(state.range(0)));
    for (auto _ : state) {
        auto result = StatementParser::parse(pages, {});
        benchmark::DoNotOptimize(result);
    }
    // The size is what the generator counts: titles for manyLabels, lines for manyAccounts.
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_Parse)->Arg(5)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
// The second argument names the run and the third is the generator passed as `make`. The fit to
// linear growth is only reported: a parse that grows faster shows as a large error of the fit, not
// as a failed run.
BENCHMARK_CAPTURE(BM_ParseHostile, manyLabels, manyLabels)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseHostile, manyAccounts, manyAccounts)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
// Wall time, because the text layer may work on several threads and the default counts the CPU
// time of this one alone. The per_page figure follows the same clock.
BENCHMARK(BM_TextLayer)->Arg(5)->Arg(50)->Arg(500)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    // Must come before the application object, which picks its platform plugin when it is built. A
    // platform set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
