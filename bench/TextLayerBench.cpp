// Pages per second of our text layer beside poppler's own text extraction of
// the same pages and beside poppler drawing them into a device that keeps
// nothing, on generated statement-like PDFs.
#include "Platform/PdfDocument.h"
#include "TamberlodeKit/reading/StatementParser.h"
#include "TamberlodeKit/reading/TextLayer.h"
#include "tests/support/HostilePdf.h"
#include "tests/support/StatementPdf.h"

#include <benchmark/benchmark.h>
#include <poppler/qt6/poppler-qt6.h>

#include <GlobalParams.h>
#include <OutputDev.h>
#include <PDFDoc.h>
#include <Stream.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace tamberlode;

namespace {

constexpr int pageCount = 20;
constexpr int rowsPerPage = 45;

const QByteArray &pdf() {
    static const QByteArray bytes = fixtures::statementPdf(pageCount, rowsPerPage);
    return bytes;
}

// The floor of any text extraction: poppler interprets the page's content
// streams as for our text layer and the device keeps nothing.
class EmptyDevice : public OutputDev {
public:
    bool upsideDown() override { return true; }
    bool useDrawChar() override { return true; }
    bool interpretType3Chars() override { return false; }
    bool needNonText() override { return false; }
};

// Opens the PDF and draws every page into the empty device, with the same
// drawing call as our text layer.
void drawIntoEmptyDevice(const QByteArray &bytes) {
    static const GlobalParamsIniter initer(nullptr);
    PDFDoc document(new MemStream(bytes.constData(), 0, bytes.size(), Object(objNull)));
    EmptyDevice device;
    for (int page = 1; page <= document.getNumPages(); ++page)
        document.displayPageSlice(&device, page, 72, 72, 0, false, false, false, -1, -1, -1, -1,
                                  nullptr, nullptr, nullptr, nullptr, true);
}

void emptyDevice(benchmark::State &state) {
    for (auto _ : state)
        drawIntoEmptyDevice(pdf());
    state.counters["pages/s"] =
        benchmark::Counter(double(state.iterations()) * pageCount, benchmark::Counter::kIsRate);
}

void popplerTextList(benchmark::State &state) {
    const auto document = Poppler::Document::loadFromData(pdf());
    for (auto _ : state) {
        for (int i = 0; i < document->numPages(); ++i)
            benchmark::DoNotOptimize(document->page(i)->textList());
    }
    state.counters["pages/s"] =
        benchmark::Counter(double(state.iterations()) * pageCount, benchmark::Counter::kIsRate);
}

void textLayer(benchmark::State &state) {
    const auto document = PdfDocument::fromData(pdf());
    for (auto _ : state)
        benchmark::DoNotOptimize(TextLayer::pages(*document));
    state.counters["pages/s"] =
        benchmark::Counter(double(state.iterations()) * pageCount, benchmark::Counter::kIsRate);
}

double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The process's CPU time in nanoseconds, every thread counted.
double cpuNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// The statements the whole-read benchmarks time: the sparse generated
// fixture, a dense statement of many rows a page, or the fixture in three
// fonts (body, bold headings, monospaced amounts).
enum class Kind { fixture, dense, threeFonts };

QByteArray statementOf(Kind kind, int pages) {
    return kind == Kind::dense
               ? fixtures::denseStatementPdf(pages)
               : fixtures::statementPdf(pages, rowsPerPage, kind == Kind::threeFonts);
}

const char *labelOf(Kind kind) {
    const char *const labels[] = {"fixture", "dense", "three fonts"};
    return labels[int(kind)];
}

// Our whole read of a statement file (open, text layer, parse: what opening it
// costs) beside poppler's own open and textList of every page of the same file
// and beside the floor (open, every page drawn into the empty device), the
// three timed by turns in one run. `ratio` is the median wall time of ours over
// textList's, `floor_ratio` over the floor's; `cpu_ratio` compares CPU time
// with textList's, since our read may use more than one thread.
void readVersusTextList(benchmark::State &state) {
    const auto kind = Kind(state.range(0));
    const int pages = int(state.range(1));
    QTemporaryDir dir;
    const QString path = dir.filePath("statement.pdf");
    const QByteArray bytes = statementOf(kind, pages);
    if (!writeFile(path, bytes))
        state.SkipWithError("cannot write the statement");
    std::vector<double> ours, theirs, floor, oursCpu, theirsCpu, floorCpu;
    const auto timed = [](std::vector<double> &wall, std::vector<double> &cpu, auto &&read) {
        QElapsedTimer timer;
        const double cpuStart = cpuNanoseconds();
        timer.start();
        read();
        wall.push_back(double(timer.nsecsElapsed()));
        cpu.push_back(cpuNanoseconds() - cpuStart);
    };
    for (auto _ : state) {
        timed(theirs, theirsCpu, [&] {
            const auto poppler = Poppler::Document::load(path);
            for (int i = 0; i < poppler->numPages(); ++i)
                benchmark::DoNotOptimize(poppler->page(i)->textList());
        });
        timed(floor, floorCpu, [&] {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                drawIntoEmptyDevice(file.readAll());
        });
        timed(ours, oursCpu, [&] { benchmark::DoNotOptimize(StatementParser::parse(path, {})); });
    }
    state.counters["ratio"] = median(ours) / median(theirs);
    state.counters["floor_ratio"] = median(ours) / median(floor);
    state.counters["cpu_ratio"] = median(oursCpu) / median(theirsCpu);
    state.counters["ours_ms/page"] = median(ours) / 1e6 / pages;
    state.counters["textList_ms/page"] = median(theirs) / 1e6 / pages;
    state.counters["floor_ms/page"] = median(floor) / 1e6 / pages;
    state.SetLabel(labelOf(kind));
}

constexpr int longStatementPages = 500;

// Peak memory of one read of a dense 500-page statement, ours and poppler's
// own (open and textList of every page), each in a process of its own.
void peakMemory(benchmark::State &state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("long.pdf");
    if (!writeFile(path, statementOf(Kind::dense, longStatementPages)))
        state.SkipWithError("cannot write the statement");
    const auto peakOf = [&](const char *reader) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--peak", reader, path});
        child.waitForFinished(-1);
        return child.readAllStandardOutput().trimmed().toDouble();
    };
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        ours = peakOf("ours");
        theirs = peakOf("poppler");
    }
    state.counters["ours_MB"] = ours;
    state.counters["textList_MB"] = theirs;
    state.counters["ratio"] = ours / theirs;
}

// The child of peakMemory: reads the file and prints its peak resident size
// in MB.
int printPeak(const char *reader, const QString &path) {
    if (std::strcmp(reader, "ours") == 0) {
        benchmark::DoNotOptimize(StatementParser::parse(path, {}));
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        const auto document = Poppler::Document::loadFromData(file.readAll());
        for (int i = 0; i < document->numPages(); ++i)
            benchmark::DoNotOptimize(document->page(i)->textList());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.1f\n", double(usage.ru_maxrss) / 1024);
    return 0;
}

// 100 statement files of 5 pages read whole (open, text layer, parse) on a
// pool of 1, 2, 4 or 8 threads; `speedup` is the rate over the one-thread
// run's, when that ran first.
void batchRead(benchmark::State &state) {
    static double oneThreadRate = 0;
    constexpr int files = 100;
    constexpr int pagesPerFile = 5;
    QTemporaryDir dir;
    QStringList paths;
    const QByteArray bytes = fixtures::statementPdf(pagesPerFile, rowsPerPage);
    for (int i = 0; i < files; ++i) {
        paths << dir.filePath(QString("statement-%1.pdf").arg(i));
        if (!writeFile(paths.last(), bytes))
            state.SkipWithError("cannot write the statements");
    }
    QThreadPool pool;
    const int threads = int(state.range(0));
    pool.setMaxThreadCount(threads);
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        for (const QString &path : paths)
            pool.start([path] { benchmark::DoNotOptimize(StatementParser::parse(path, {})); });
        pool.waitForDone();
    }
    const double rate =
        double(state.iterations()) * files * pagesPerFile * 1e9 / double(timer.nsecsElapsed());
    if (threads == 1)
        oneThreadRate = rate;
    state.counters["pages/s"] = rate;
    if (oneThreadRate > 0)
        state.counters["speedup"] = rate / oneThreadRate;
}

// One character printed a million times over itself, beside a million
// characters at distinct places: the overprint test must cost about the same.
QList<PdfCharacter> characters(bool overprinted) {
    QList<PdfCharacter> result;
    result.reserve(1000000);
    for (int i = 0; i < 1000000; ++i) {
        const double x = overprinted ? 100 : 10 + (i % 1000) * 7;
        const double y = overprinted ? 100 : 10 + (i / 1000) * 12;
        result.append({"X", QRectF(x, y, 6, 10)});
    }
    return result;
}

void overprintTest(benchmark::State &state) {
    const QList<PdfCharacter> input = characters(state.range(0) == 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(TextLayer::glyphs(input, QRectF(0, 0, 10000, 20000)));
    state.SetLabel(state.range(0) == 1 ? "1M copies of one character" : "1M distinct characters");
}

// Digits set in lines of body text, and after them one copy of each digit
// drawn 1,000 pt wide: the wide boxes must not make the test of every later
// glyph slower, so the time grows with the count alone.
QList<PdfCharacter> digitsWithWideCopies(int count) {
    QList<PdfCharacter> result;
    result.reserve(count + 10);
    for (int d = 0; d < 10; ++d)
        result.append({QString::number(d), QRectF(10, 5, 1000, 10)});
    for (int i = 0; i < count; ++i)
        result.append(
            {QString::number(i % 10), QRectF(10 + (i % 1000) * 7, 20 + (i / 1000) * 12, 6, 10)});
    return result;
}

void wideCopies(benchmark::State &state) {
    const QList<PdfCharacter> input = digitsWithWideCopies(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(TextLayer::glyphs(input, QRectF(0, 0, 10000, 20000)));
    state.SetComplexityN(state.range(0));
}

// Small PDFs on which poppler's own extraction takes long or much memory, read
// as the application reads them: each page within its time budget. Run one at
// a time (--benchmark_filter) for a meaningful peak memory.
void hostilePage(benchmark::State &state) {
    const int which = int(state.range(0));
    const QByteArray file = which == 0   ? testing::rawPdf({testing::longLinePage(40000)})
                            : which == 1 ? testing::rawPdf({testing::manyLinesPage(60000)})
                            : which == 2 ? testing::rawPdf({testing::overprintedPage(1000000)})
                            : which == 3 ? testing::scatteredWordsPdf(12, 49000)
                            : which == 4 ? testing::shortLinesPdf(60, 49000)
                                         : testing::parseLoopPdf(testing::ParseLoopAt(which - 5));
    int pages = 0;
    int unread = 0;
    for (auto _ : state) {
        // Opened, read and parsed as the application reads a file.
        const auto document = PdfDocument::fromData(file, QDeadlineTimer(TextLayer::fileBudget));
        StatementParser::PageReader reader({});
        pages = document ? document->pageCount() : 0;
        unread = 0;
        if (document)
            TextLayer::readPages(*document, [&](PageText &&page) {
                unread += page.timedOut;
                reader.read(page);
            });
        benchmark::DoNotOptimize(reader.finish());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["pages"] = pages;
    state.counters["unread"] = unread;
    state.counters["reads_left"] = PdfPage::runningCharacterReads();
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024;
    const char *const labels[] = {"one line of 40,000 words",
                                  "60,000 lines",
                                  "1,000,000 overprinted digits",
                                  "12 pages of one stream of 49,000 scattered words",
                                  "60 pages of 49,000 short lines",
                                  "parse going round in circles on opening",
                                  "parse going round in circles on having page 2",
                                  "parse going round in circles on reading page 2"};
    state.SetLabel(labels[which]);
}

} // namespace

BENCHMARK(popplerTextList)->Unit(benchmark::kMillisecond);
BENCHMARK(emptyDevice)->Unit(benchmark::kMillisecond);
BENCHMARK(textLayer)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(readVersusTextList)
    ->ArgNames({"kind", "pages"})
    ->Args({int(Kind::fixture), 5})
    ->Args({int(Kind::fixture), 20})
    ->Args({int(Kind::dense), 5})
    ->Args({int(Kind::dense), 21})
    ->Args({int(Kind::threeFonts), 21})
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(readVersusTextList)
    ->ArgNames({"kind", "pages"})
    ->Args({int(Kind::dense), longStatementPages})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(peakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(batchRead)->RangeMultiplier(2)->Range(1, 8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(overprintTest)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(hostilePage)
    ->DenseRange(0, 7)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(wideCopies)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--peak") == 0) {
        const int status = printPeak(argv[2], QString::fromLocal8Bit(argv[3]));
        std::fflush(nullptr);
        _exit(status);
    }
    pdf(); // drawn before any timing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
