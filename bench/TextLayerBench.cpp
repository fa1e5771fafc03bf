// Pages per second of our text layer beside poppler's own text extraction of
// the same pages and beside poppler drawing them into a device that keeps
// nothing, on generated statement-like PDFs.
#include "ObjectStreamPdf.h"
#include "Platform/PdfDocument.h"
#include "Platform/PdfInProcess/InProcessSource.h"
#include "Platform/PdfWorkerPool.h"
#include "Platform/WorkerSource.h"
#include "TamberlodeKit/reading/ReadPool.h"
#include "TamberlodeKit/reading/StatementParser.h"
#include "TamberlodeKit/reading/TextLayer.h"
#include "bench/ProcFigures.h"
#include "tests/support/HostilePdf.h"
#include "tests/support/StatementPdf.h"

#include <benchmark/benchmark.h>
#include <poppler/qt6/poppler-qt6.h>

#include <GlobalParams.h>
#include <OutputDev.h>
#include <PDFDoc.h>
#include <Stream.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QtMath>

#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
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

QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The wall time of `run` in nanoseconds.
template <typename Run> double wallNanoseconds(Run &&run) {
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed());
}

struct WholeRead {
    int pages = 0;
    int unread = 0; // pages not read in their time
};

// A statement file opened, read and parsed as the application opens one
// (StatementParser::parse), by the given engine.
WholeRead readWhole(const QByteArray &bytes, PdfDocument::Opener engine) {
    const auto document =
        PdfDocument::fromData(bytes, QDeadlineTimer(TextLayer::fileBudget), engine);
    WholeRead read;
    if (!document)
        return read;
    read.pages = document->pageCount();
    StatementParser::PageReader reader({});
    TextLayer::readPages(*document, [&](PageText &&page) {
        read.unread += page.timedOut;
        reader.read(page);
    });
    benchmark::DoNotOptimize(reader.finish());
    return read;
}

WholeRead readFile(const QString &path, PdfDocument::Opener engine) {
    return readWhole(fileBytes(path), engine);
}

// Peak resident size in MB of the process `pid` ("self": this one), from its
// own status, not inherited from its parent as ru_maxrss is; -1 when it cannot
// be read.
double peakMegabytes(const QString &pid) {
    return bench::procMegabytes("/proc/" + pid + "/status", "VmHWM");
}

// The processes this one started: its PDF workers.
QStringList childProcessIds() {
    QStringList result;
    const QDir tasks("/proc/self/task");
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        result += QString::fromLatin1(fileBytes(tasks.filePath(task + "/children")))
                      .split(' ', Qt::SkipEmptyParts);
    return result;
}

// Keeps this process's threads and the workers they start on the processor
// this thread runs on, for as long as it lives. The
// processors of a virtual machine differ in speed by up to half from one to
// another (a page drawn in 9 ms on one takes 13 on another), which would
// otherwise decide a ratio between two processes.
class OnOneProcessor {
public:
    OnOneProcessor() {
        sched_getaffinity(0, sizeof m_before, &m_before);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        for (const pid_t task : tasks())
            sched_setaffinity(task, sizeof one, &one);
    }
    ~OnOneProcessor() {
        for (const pid_t task : tasks())
            sched_setaffinity(task, sizeof m_before, &m_before);
    }

private:
    static QList<pid_t> tasks() {
        QList<pid_t> ids;
        for (const QString &task :
             QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            ids.append(task.toInt());
        return ids;
    }

    cpu_set_t m_before;
};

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
// costs) through the worker as the application reads it, the same read in
// this process, poppler's own open and textList of every page of the same file
// and the floor (open, every page drawn into the empty device), timed by turns
// in one run. `ratio` is the median wall time of the read through the worker
// over textList's, `inproc_ratio` the in-process read's, `worker_overhead`
// the one over the other, `floor_ratio` the worker's over the floor's;
// `cpu_ratio` compares the in-process read's CPU time with textList's, since
// our read may use more than one thread (a worker's CPU time is not ours);
// `load` is the machine's one-minute load as the row started. Every read
// through the worker takes fresh workers, which the pool forks while the
// other reads run: on a single processor their start counts in those.
void readVersusTextList(benchmark::State &state) {
    state.counters["load"] = bench::loadAverage();
    const auto kind = Kind(state.range(0));
    const int pages = int(state.range(1));
    QTemporaryDir dir;
    const QString path = dir.filePath("statement.pdf");
    const QByteArray bytes = statementOf(kind, pages);
    if (!writeFile(path, bytes))
        state.SkipWithError("cannot write the statement");
    PdfWorkerPool::instance().keepReady(PdfWorkerPool::Role::reading, readPool().maxThreadCount());
    std::vector<double> worker, inProcess, theirs, floor, inProcessCpu, theirsCpu;
    const auto timed = [](std::vector<double> &wall, std::vector<double> &cpu, auto &&read) {
        const double cpuStart = cpuNanoseconds();
        wall.push_back(wallNanoseconds(read));
        cpu.push_back(cpuNanoseconds() - cpuStart);
    };
    for (auto _ : state) {
        timed(theirs, theirsCpu, [&] {
            const auto poppler = Poppler::Document::load(path);
            for (int i = 0; i < poppler->numPages(); ++i)
                benchmark::DoNotOptimize(poppler->page(i)->textList());
        });
        floor.push_back(wallNanoseconds([&] { drawIntoEmptyDevice(fileBytes(path)); }));
        timed(inProcess, inProcessCpu, [&] { readFile(path, &InProcessSource::open); });
        worker.push_back(wallNanoseconds([&] { readFile(path, &WorkerSource::open); }));
    }
    state.counters["ratio"] = median(worker) / median(theirs);
    state.counters["inproc_ratio"] = median(inProcess) / median(theirs);
    state.counters["worker_overhead"] = median(worker) / median(inProcess);
    state.counters["floor_ratio"] = median(worker) / median(floor);
    state.counters["cpu_ratio"] = median(inProcessCpu) / median(theirsCpu);
    state.counters["worker_ms/page"] = median(worker) / 1e6 / pages;
    state.counters["inproc_ms/page"] = median(inProcess) / 1e6 / pages;
    state.counters["textList_ms/page"] = median(theirs) / 1e6 / pages;
    state.counters["floor_ms/page"] = median(floor) / 1e6 / pages;
    state.SetLabel(labelOf(kind));
}

// Private flags of this program, each for one of its children.
constexpr char firstReadFlag[] = "--first-read";
constexpr char peakFlag[] = "--peak";

// How long the application takes from starting its workers to asking for the
// first statement given on its command line: building its windows and
// models (77 to 82 ms, timed with strace on `tamberlode statement.pdf` under
// xvfb on this machine).
constexpr int applicationStartMs = 80;

// The whole read of a 2-page statement as the first read after the
// application starts, each in a child of its own: the workers are started as
// the application starts them, and the read begins when the application would
// begin it, beside a child reading in its own process after the same wait.
// `ratio` is the worker's median over the in-process one's; `cold_ratio` times
// the worker's read from the start of its workers, as if the application
// asked for a statement the moment it started.
void firstRead(benchmark::State &state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("short.pdf");
    if (!writeFile(path, statementOf(Kind::dense, 2)))
        state.SkipWithError("cannot write the statement");
    const auto timeOf = [&](const char *engine) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {firstReadFlag, engine, path});
        child.waitForFinished(-1);
        return child.readAllStandardOutput().trimmed().toDouble();
    };
    std::vector<double> worker, inProcess, cold;
    for (auto _ : state) {
        worker.push_back(timeOf("worker"));
        inProcess.push_back(timeOf("inprocess"));
        cold.push_back(timeOf("cold"));
    }
    state.counters["worker_ms"] = median(worker);
    state.counters["inproc_ms"] = median(inProcess);
    state.counters["ratio"] = median(worker) / median(inProcess);
    state.counters["cold_ratio"] = median(cold) / median(inProcess);
}

// The child of firstRead: prints the time in ms of its first read.
int printFirstRead(const char *engine, const QString &path) {
    const QByteArray bytes = fileBytes(path);
    const bool throughWorker = std::strcmp(engine, "inprocess") != 0;
    const bool cold = std::strcmp(engine, "cold") == 0;
    QElapsedTimer sinceStart;
    sinceStart.start();
    if (throughWorker)
        PdfWorkerPool::instance().keepReady(PdfWorkerPool::Role::reading,
                                            readPool().maxThreadCount());
    if (!cold)
        QThread::msleep(applicationStartMs);
    QElapsedTimer read;
    read.start();
    readWhole(bytes, throughWorker ? &WorkerSource::open : &InProcessSource::open);
    std::printf("%.3f\n", double((cold ? sinceStart : read).nsecsElapsed()) / 1e6);
    return 0;
}

// How long a worker takes to be ready (its sandbox and warm-up page
// included), started anew (0) or forked off a template (1), as the pool gets
// one where the kernel allows: every document is read and drawn by fresh
// workers, so this is what the pool must hide. Ending it is timed too.
void workerStart(benchmark::State &state) {
    const bool forked = state.range(0) == 1;
    const QByteArray program = PdfWorkerPool::instance().program().toLocal8Bit();
    QString error;
    const std::unique_ptr<WorkerTemplate> parent =
        forked ? WorkerTemplate::start(program, &error) : nullptr;
    if (forked && !parent)
        state.SkipWithError(qPrintable(error));
    for (auto _ : state) {
        const auto worker =
            forked ? PdfWorkerProcess::fork(*parent, PdfWorkerProcess::Role::reading, &error)
                   : PdfWorkerProcess::start(program, PdfWorkerProcess::Role::reading, &error);
        if (!worker)
            state.SkipWithError(qPrintable(error));
    }
    state.SetLabel(forked ? "forked" : "started");
}

// A page drawn as the preview shows it: 944 px wide for a 612-pt page, as the
// window does; null when it cannot be drawn in time.
QImage drawnForPreview(const PdfPage &page) {
    const double scale = 944 / page.mediaBox().width();
    return page.renderMediaBox(QSize(944, qCeil(page.mediaBox().height() * scale)), scale);
}

// A page of the dense statement drawn for the preview through a drawing
// worker and in this process by turns. The worker draws into shared memory
// that the image maps.
void previewDraw(benchmark::State &state) {
    const OnOneProcessor processor;

    const QByteArray bytes = statementOf(Kind::dense, 5);
    const auto throughWorker = PdfDocument::fromData(bytes);
    const auto inProcess = PdfDocument::fromData(bytes, QDeadlineTimer(QDeadlineTimer::Forever),
                                                 &InProcessSource::open);
    const std::optional<PdfPage> workerPage = throughWorker->page(0);
    const std::optional<PdfPage> inProcessPage = inProcess->page(0);
    std::vector<double> worker, here;
    for (auto _ : state) {
        worker.push_back(
            wallNanoseconds([&] { benchmark::DoNotOptimize(drawnForPreview(*workerPage)); }));
        here.push_back(
            wallNanoseconds([&] { benchmark::DoNotOptimize(drawnForPreview(*inProcessPage)); }));
    }
    state.counters["worker_ms"] = median(worker) / 1e6;
    state.counters["inproc_ms"] = median(here) / 1e6;
    state.counters["ratio"] = median(worker) / median(here);
}

constexpr int longStatementPages = 500;

// Peak memory of one read of a dense 500-page statement, each in a process of
// its own: ours through the worker (the application's peak, and the worker's
// own when its status can be read), ours in process, and poppler's own (open
// and textList of every page).
void peakMemory(benchmark::State &state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("long.pdf");
    if (!writeFile(path, statementOf(Kind::dense, longStatementPages)))
        state.SkipWithError("cannot write the statement");
    const auto peaksOf = [&](const char *reader) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {peakFlag, reader, path});
        child.waitForFinished(-1);
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        return std::pair(figures.value(0).toDouble(), figures.value(1).toDouble());
    };
    for (auto _ : state) {
        const auto [application, worker] = peaksOf("worker");
        state.counters["app_MB"] = application;
        state.counters["worker_MB"] = worker;
        state.counters["inproc_MB"] = peaksOf("inprocess").first;
        state.counters["textList_MB"] = peaksOf("poppler").first;
    }
}

// The child of peakMemory: reads the file and prints its own peak resident
// size in MB and, after a read through workers, the largest of theirs (-1 when
// none can be read).
int printPeak(const char *reader, const QString &path) {
    double workerPeak = -1;
    if (std::strcmp(reader, "poppler") == 0) {
        const auto document = Poppler::Document::loadFromData(fileBytes(path));
        for (int i = 0; i < document->numPages(); ++i)
            benchmark::DoNotOptimize(document->page(i)->textList());
    } else if (std::strcmp(reader, "inprocess") == 0) {
        readFile(path, &InProcessSource::open);
    } else {
        // Kept ready as the application keeps them, so they outlive the read.
        PdfWorkerPool::instance().keepReady(PdfWorkerPool::Role::reading,
                                            readPool().maxThreadCount());
        readFile(path, &WorkerSource::open);
        for (const QString &worker : childProcessIds())
            workerPeak = std::max(workerPeak, peakMegabytes(worker));
    }
    std::printf("%.1f %.1f\n", peakMegabytes("self"), workerPeak);
    return 0;
}

// The wall times of the one-worker batches, which the speedups of the others
// are measured against.
std::vector<double> &singleWorkerBatches() {
    static std::vector<double> times;
    return times;
}

// 100 statement files of 5 pages read whole (open, text layer, parse) through
// the worker pool on 1, 2, 4 or 8 threads, that many reading workers kept
// ready and each used once before the timing; `speedup` is the median
// one-worker batch time over this one's, `load` the machine's one-minute load
// as the run started: a figure for an idle machine needs a low one.
void batchRead(benchmark::State &state) {
    constexpr int files = 100;
    constexpr int pagesPerFile = 5;
    state.counters["load"] = bench::loadAverage();
    QTemporaryDir dir;
    QStringList paths;
    const QByteArray bytes = fixtures::statementPdf(pagesPerFile, rowsPerPage);
    for (int i = 0; i < files; ++i) {
        paths << dir.filePath(QString("statement-%1.pdf").arg(i));
        if (!writeFile(paths.last(), bytes))
            state.SkipWithError("cannot write the statements");
    }
    const int threads = int(state.range(0));
    PdfWorkerPool::instance().keepReady(PdfWorkerPool::Role::reading, threads);
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    const auto readAll = [&](const QStringList &batch) {
        for (const QString &path : batch)
            pool.start([path] { readFile(path, &WorkerSource::open); });
        pool.waitForDone();
    };
    readAll(paths.first(threads));
    std::vector<double> times;
    for (auto _ : state)
        times.push_back(wallNanoseconds([&] { readAll(paths); }));
    if (threads == 1)
        singleWorkerBatches() = times;
    state.counters["pages/s"] = files * pagesPerFile * 1e9 / median(times);
    if (!singleWorkerBatches().empty())
        state.counters["speedup"] = median(singleWorkerBatches()) / median(times);
}

// 500 pages whose objects sit in one object stream found through a
// cross-reference stream, beside the same pages as plain objects, read whole
// through the worker by turns; `ratio` is the first's median over the second's.
void objectStreams(benchmark::State &state) {
    const QByteArray packed = bench::rowsStatementPdf(longStatementPages, true);
    const QByteArray plain = bench::rowsStatementPdf(longStatementPages, false);
    std::vector<double> inStreams, asPlain;
    int unread = 0;
    for (auto _ : state) {
        inStreams.push_back(
            wallNanoseconds([&] { unread = readWhole(packed, &WorkerSource::open).unread; }));
        asPlain.push_back(wallNanoseconds([&] { readWhole(plain, &WorkerSource::open); }));
    }
    state.counters["objstm_ms"] = median(inStreams) / 1e6;
    state.counters["plain_ms"] = median(asPlain) / 1e6;
    state.counters["ratio"] = median(inStreams) / median(asPlain);
    state.counters["unread"] = unread;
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

struct HostileCase {
    const char *label;
    QByteArray (*make)();
};

// Small PDFs on which poppler's own extraction or drawing takes long or much
// memory, and valid files that bounds from inside once refused.
const HostileCase hostileCases[] = {
    {"one line of 40,000 words", [] { return testing::rawPdf({testing::longLinePage(40000)}); }},
    {"60,000 lines", [] { return testing::rawPdf({testing::manyLinesPage(60000)}); }},
    {"1,000,000 overprinted digits",
     [] { return testing::rawPdf({testing::overprintedPage(1000000)}); }},
    {"12 pages of one stream of 49,000 scattered words",
     [] { return testing::scatteredWordsPdf(12, 49000); }},
    {"60 pages of 49,000 short lines", [] { return testing::shortLinesPdf(60, 49000); }},
    {"parse going round in circles on opening",
     [] { return testing::parseLoopPdf(testing::ParseLoopAt::opening); }},
    {"parse going round in circles on having page 2",
     [] { return testing::parseLoopPdf(testing::ParseLoopAt::pageObject); }},
    {"parse going round in circles on reading page 2",
     [] { return testing::parseLoopPdf(testing::ParseLoopAt::pageContent); }},
    {"content inflating to 400 MB",
     [] { return testing::bombPdf(testing::BombAt::content, qint64(400) << 20); }},
    {"annotation appearance of 400 MB",
     [] { return testing::bombPdf(testing::BombAt::annotation, qint64(400) << 20); }},
    {"soft mask of 400 MB",
     [] { return testing::bombPdf(testing::BombAt::softMask, qint64(400) << 20); }},
    {"one form drawn 15,000 times", [] { return testing::formUsedPdf(15000); }},
    {"linearized, claiming 20,000,000 pages",
     [] { return testing::linearizedPageCountPdf(20000000); }},
    {"page tree 60,000 deep", [] { return testing::deepPageTreePdf(60000); }},
    {"parse going round in circles on a page tree node",
     [] { return testing::parseLoopPdf(testing::ParseLoopAt::pagesNode); }},
};

// Each hostile case read and parsed as the application reads it (each page
// within its budget, the file within its own), then its first page drawn for
// the preview, both through workers. It reports each one's seconds, the pages
// not read, the character reads and the workers still busy afterwards (both
// must be 0), and this process's peak memory, which covers every case run
// before it in the same process: the whole list's is the last one's.
void hostilePage(benchmark::State &state) {
    const HostileCase &hostile = hostileCases[state.range(0)];
    const QByteArray file = hostile.make();
    WholeRead read;
    bool drawn = false;
    for (auto _ : state) {
        state.counters["read_s"] =
            wallNanoseconds([&] { read = readWhole(file, &WorkerSource::open); }) / 1e9;
        state.counters["draw_s"] =
            wallNanoseconds([&] {
                const auto document =
                    PdfDocument::fromData(file, QDeadlineTimer(TextLayer::fileBudget));
                const std::optional<PdfPage> page = document ? document->page(0) : std::nullopt;
                drawn = page && !drawnForPreview(*page).isNull();
            }) /
            1e9;
    }
    state.counters["pages"] = read.pages;
    state.counters["unread"] = read.unread;
    state.counters["drawn"] = drawn;
    state.counters["reads_left"] = PdfPage::runningCharacterReads();
    state.counters["workers_busy"] = double(PdfWorkerPool::instance().busyProcessIds().size());
    state.counters["app_peak_MB"] = peakMegabytes("self");
    state.SetLabel(hostile.label);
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
BENCHMARK(firstRead)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(workerStart)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(30)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(previewDraw)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(objectStreams)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(peakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(batchRead)->RangeMultiplier(2)->Range(1, 8)->Iterations(5)->UseRealTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK(overprintTest)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(hostilePage)
    ->DenseRange(0, std::size(hostileCases) - 1)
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
    if (argc == 4 &&
        (std::strcmp(argv[1], peakFlag) == 0 || std::strcmp(argv[1], firstReadFlag) == 0)) {
        const QString path = QString::fromLocal8Bit(argv[3]);
        const int status = std::strcmp(argv[1], peakFlag) == 0 ? printPeak(argv[2], path)
                                                               : printFirstRead(argv[2], path);
        std::fflush(nullptr);
        _exit(status);
    }
    pdf(); // drawn before any timing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
