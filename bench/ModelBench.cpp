#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/model/PageImages.h"
#include "TamberlodeKit/reading/ReadPool.h"
#include "TamberlodeKit/reading/SampleStatement.h"
#include "bench/ProcFigures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUndoStack>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

using namespace tamberlode;

namespace {

// One card account of `count` rows with a description, a category on some
// rows and a printed balance on most, as a long statement has.
ReviewStatement cardStatement(qsizetype count) {
    ReviewAccount account{.id = QUuid::createUuid(), .isCard = true, .opening = 50000};
    qint64 owed = *account.opening;
    account.rows.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const qint64 cents = i % 9 == 0 ? 25000 : -(500 + (i * 104729) % 20000);
        owed -= cents;
        ReviewRow row{.id = QUuid::createUuid(),
                      .date = Day{2025, 1 + int(i % 12), 1 + int(i % 28)},
                      .description = QStringLiteral("CARD PURCHASE %1 NORTHSIDE MARKET").arg(i),
                      .cents = cents,
                      .page = 1 + int(i / 45)};
        if (i % 5 != 0)
            row.balance = owed;
        if (i % 7 == 0)
            row.category = QStringLiteral("Groceries");
        if (i % 60 == 0)
            row.readFlags = {QStringLiteral("amount column unclear")};
        account.rows.append(std::move(row));
    }
    account.closing = owed;
    return {.id = QUuid::createUuid(), .name = "bench", .accounts = {account}};
}

// A model showing the statement, with the window's undo stack.
struct Shown {
    AppModel model{false};
    QUndoStack undo;
    QUuid row;
    explicit Shown(qsizetype rows) {
        model.setUndoManager(&undo);
        const ReviewStatement statement = cardStatement(rows);
        model.setStatements({statement});
        row = statement.accounts[0].rows[rows / 2].id;
    }
};

// One amount typed into a cell, then what a repaint reads once: the status,
// the suspects and the likely rows.
void editAndRepaint(benchmark::State &state) {
    Shown shown(state.range(0));
    shown.undo.setUndoLimit(100); // keeps the 100,000-row case in memory
    qint64 repaints = 0;
    QObject::connect(&shown.model, &AppModel::statementsChanged, [&] { ++repaints; });
    qint64 amount = 0;
    for (auto _ : state) {
        shown.model.setAmount(QString::number(++amount % 2 ? 12.5 : 13.25), shown.row);
        const std::optional<ReviewAccount> account = shown.model.account();
        benchmark::DoNotOptimize(account->status());
        benchmark::DoNotOptimize(account->suspects());
        benchmark::DoNotOptimize(account->likelyRows());
    }
    state.counters["steps"] = double(shown.undo.count());
    state.SetComplexityN(state.range(0));
}

// The heap that undo steps of one-cell edits hold, per step, beside the size
// of one array of the account's rows (what a step should cost at most).
void undoStepMemory(benchmark::State &state) {
    constexpr int steps = 50;
    const qsizetype rows = state.range(0);
    for (auto _ : state) {
        Shown shown(rows);
        const size_t before = mallinfo2().uordblks;
        for (int i = 0; i < steps; ++i)
            shown.model.setAmount(QString::number(i + 1), shown.row);
        const size_t after = mallinfo2().uordblks;
        state.counters["bytes_per_step"] = double(after - before) / steps;
    }
    state.counters["row_array_bytes"] = double(rows) * sizeof(ReviewRow);
    state.counters["row_bytes"] = double(sizeof(ReviewRow));
}

// Opening a folder of 100 statement PDFs: how long open() takes, how soon
// after it the GUI thread handles its next event, how long until every file
// is read, how many cores were busy meanwhile and how many threads read at
// once at the most.
void openHundredPdfs(benchmark::State &state) {
    QTemporaryDir dir;
    const auto sample = write(SampleStatement::checking, dir.path());
    const QString pdf = std::get<QString>(sample);
    const QString folder = dir.filePath("drop");
    QDir().mkpath(folder);
    for (int i = 0; i < 100; ++i)
        QFile::copy(pdf, QStringLiteral("%1/s%2.pdf").arg(folder).arg(i));
    const auto cpuSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    };
    for (auto _ : state) {
        AppModel model(false);
        QElapsedTimer wall;
        const double cpuStart = cpuSeconds();
        wall.start();
        model.open({QUrl::fromLocalFile(folder)});
        const qint64 opened = wall.nsecsElapsed();
        qint64 firstEvent = -1;
        QTimer::singleShot(0, [&] { firstEvent = wall.nsecsElapsed() - opened; });
        int peakThreads = 0;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            peakThreads = std::max(peakThreads, readPool().activeThreadCount());
        });
        sampler.start(5);
        while (!model.reading().isEmpty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        // The worst of the iterations: the first open in a process is the slowest.
        const auto worst = [&](const char *name, double value) {
            benchmark::Counter &counter = state.counters[name];
            counter.value = std::max(counter.value, value);
        };
        worst("open_ms", double(opened) / 1e6);
        worst("first_event_ms", double(firstEvent) / 1e6);
        worst("all_read_ms", seconds * 1e3);
        worst("cores_busy", (cpuSeconds() - cpuStart) / seconds);
        worst("reading_threads", peakThreads);
        // The copies are one statement; more means reads of one file disagreed.
        worst("statements", double(model.statements().size()));
    }
    state.counters["cores"] = QThread::idealThreadCount();
}

// A valid one-page statement of about `size` bytes: a line of text naming it,
// and a stream of random bytes no page uses, which no compression shrinks.
// Written a megabyte at a time; empty when the file cannot be written.
QString largePdf(const QString &path, int number, qint64 size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QList<qint64> offsets;
    const auto object = [&](const QByteArray &text) {
        offsets.append(file.pos());
        file.write(QByteArray::number(offsets.size()) + " 0 obj\n" + text + "\nendobj\n");
    };
    file.write("%PDF-1.4\n");
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
           "/Resources << /Font << /F1 5 0 R >> >> >>");
    const QByteArray content = "BT /F1 12 Tf 72 700 Td (Statement " + QByteArray::number(number) +
                               " Opening Balance 1,234.56) Tj ET";
    object("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
           "\nendstream");
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    constexpr qint64 chunk = 1 << 20;
    const qint64 chunks = size / chunk;
    offsets.append(file.pos());
    file.write("6 0 obj\n<< /Length " + QByteArray::number(chunks * chunk) + " >>\nstream\n");
    QRandomGenerator random{quint32(number)};
    QByteArray noise(chunk, Qt::Uninitialized);
    for (qint64 i = 0; i < chunks; ++i) {
        random.fillRange(reinterpret_cast<quint32 *>(noise.data()), chunk / 4);
        file.write(noise);
    }
    file.write("\nendstream\nendobj\n");
    const qint64 xref = file.pos();
    file.write("xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n");
    for (qint64 offset : offsets)
        file.write(QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n");
    file.write("trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) +
               " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
    return file.error() == QFile::NoError ? path : QString();
}

// The megabytes of the memory files sealed against writing (documents'
// bytes, not the pixels drawn) this process holds open.
double documentMemoryMegabytes() {
    double total = 0;
    const int open = int(std::min(::sysconf(_SC_OPEN_MAX), long(1) << 16));
    for (int fd = 0; fd < open; ++fd) {
        const int seals = ::fcntl(fd, F_GET_SEALS);
        struct stat status {};
        if (seals >= 0 && (seals & F_SEAL_WRITE) != 0 && ::fstat(fd, &status) == 0)
            total += double(status.st_size) / (1 << 20);
    }
    return total;
}

// Four different valid statements of 500 MB opened at once, then the first
// page of each drawn for the preview: the application's private memory
// (RssAnon) before, at its highest while they are read and drawn, and after;
// its own mapped shared memory (RssShmem); the system's shared memory (Shmem,
// which other processes change too) grown at the most and at the end; and
// the sealed memory files of the documents' bytes it holds, against the
// files' size.
void openLargePdfs(benchmark::State &state) {
    constexpr int files = 4;
    const qint64 size = state.range(0) << 20;
    QTemporaryDir dir;
    QList<QUrl> urls;
    for (int i = 0; i < files; ++i) {
        const QString path = largePdf(dir.filePath(QStringLiteral("large-%1.pdf").arg(i)), i, size);
        if (path.isEmpty()) {
            state.SkipWithError("cannot write the files");
            return;
        }
        urls.append(QUrl::fromLocalFile(path));
    }
    for (auto _ : state) {
        AppModel model(false);
        const double anonBefore = bench::procMegabytes("/proc/self/status", "RssAnon");
        const double shmemBefore = bench::procMegabytes("/proc/meminfo", "Shmem");
        double anonPeak = anonBefore, shmemPeak = shmemBefore;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            anonPeak = std::max(anonPeak, bench::procMegabytes("/proc/self/status", "RssAnon"));
            shmemPeak = std::max(shmemPeak, bench::procMegabytes("/proc/meminfo", "Shmem"));
        });
        sampler.start(5);
        model.open(urls);
        while (!model.reading().isEmpty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        int drawn = 0;
        QObject::connect(model.images(), &PageImages::imageStored, [&] { ++drawn; });
        for (const ReviewStatement &statement : model.statements())
            model.images()->image(statement.id, 0, 944);
        // A page that cannot be drawn says nothing: the preview's own time bounds the wait.
        QElapsedTimer waited;
        waited.start();
        while (drawn < model.statements().size() && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        sampler.stop();
        state.counters["statements"] = double(model.statements().size());
        state.counters["pages_drawn"] = double(drawn);
        state.counters["files_MB"] = double(files * size) / (1 << 20);
        state.counters["anon_MB_before"] = anonBefore;
        state.counters["anon_MB_peak"] = anonPeak;
        state.counters["anon_MB_after"] = bench::procMegabytes("/proc/self/status", "RssAnon");
        state.counters["app_shmem_MB"] = bench::procMegabytes("/proc/self/status", "RssShmem");
        state.counters["system_shmem_growth_MB"] =
            bench::procMegabytes("/proc/meminfo", "Shmem") - shmemBefore;
        state.counters["system_shmem_peak_growth_MB"] = shmemPeak - shmemBefore;
        state.counters["document_memfd_MB"] = documentMemoryMegabytes();
    }
}

} // namespace

BENCHMARK(editAndRepaint)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(undoStepMemory)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(openHundredPdfs)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(openLargePdfs)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the sample PDFs are drawn with Qt's fonts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
