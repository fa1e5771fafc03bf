#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeKit/reading/ReadPool.h"
#include "TamberlodeKit/reading/SampleStatement.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUndoStack>

#include <benchmark/benchmark.h>
#include <malloc.h>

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

} // namespace

BENCHMARK(editAndRepaint)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(undoStepMemory)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(openHundredPdfs)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the sample PDFs are drawn with Qt's fonts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
