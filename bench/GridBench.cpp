#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/window/RowTable.h"
#include "TamberlodeApp/window/RowTableModel.h"
#include "TamberlodeApp/window/StatementList.h"
#include "TamberlodeApp/window/StatementView.h"
#include "bench/BenchStatement.h"

#include <QApplication>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QUndoStack>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>

using namespace tamberlode;

namespace {

// The model with one statement of `count` rows, selected, with its undo stack.
struct Fixture {
    QUndoStack undo;
    AppModel model{false};
    explicit Fixture(qsizetype count, qsizetype flagEvery = 50) {
        model.setUndoManager(&undo);
        model.setStatements({benchStatement(count, flagEvery)});
    }
};

void drawn(RowTable &table) {
    QCoreApplication::processEvents();
    table.view()->viewport()->repaint();
}

std::unique_ptr<RowTable> shownTable(AppModel &model) {
    auto table = std::make_unique<RowTable>(&model);
    table->resize(900, 700);
    table->show();
    drawn(*table);
    return table;
}

// Making the grid and drawing its first page.
void buildGrid(benchmark::State &state) {
    Fixture fixture(state.range(0));
    for (auto _ : state) {
        std::unique_ptr<RowTable> table = shownTable(fixture.model);
        benchmark::DoNotOptimize(table.get());
        state.PauseTiming();
        table.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// Moving one page down and drawing it.
void scrollPage(benchmark::State &state) {
    Fixture fixture(state.range(0));
    std::unique_ptr<RowTable> table = shownTable(fixture.model);
    QScrollBar *bar = table->view()->verticalScrollBar();
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        table->view()->viewport()->repaint();
    }
}

// Committing a typed amount: the model's edit with its undo step, the grid's
// queued refresh and the redraw; the second argument flags one row in that
// many (1: every row is one to check).
void editRoundTrip(benchmark::State &state) {
    Fixture fixture(state.range(0), state.range(1));
    std::unique_ptr<RowTable> table = shownTable(fixture.model);
    const QUuid row = fixture.model.account()->rows.at(5).id;
    qint64 cents = 100;
    for (auto _ : state) {
        ++cents;
        table->rows()->commit(row, GridColumn::amount, QString::number(cents));
        drawn(*table);
    }
}

// The heap's bytes in use, in MB: what the process holds, whatever the
// allocator keeps of what it freed.
double heapInUse() {
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd) / (1024 * 1024);
}

// What one edit of a row leaves held once it is undone, and once the
// statement is closed: the most the heap in use stayed above what it was
// before the edit, in MB.
void editMemory(benchmark::State &state) {
    Fixture fixture(state.range(0), state.range(1));
    std::unique_ptr<RowTable> table = shownTable(fixture.model);
    const QUuid row = fixture.model.account()->rows.at(5).id;
    double afterUndo = 0;
    double afterClose = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = heapInUse();
        state.ResumeTiming();
        table->rows()->commit(row, GridColumn::amount, QStringLiteral("1.23"));
        drawn(*table);
        fixture.undo.undo();
        drawn(*table);
        state.PauseTiming();
        afterUndo = std::max(afterUndo, heapInUse() - before);
        const ReviewStatement statement = fixture.model.statements().first();
        fixture.model.closeStatement(statement.id);
        drawn(*table);
        afterClose = std::max(afterClose, heapInUse() - before);
        fixture.model.setStatements({statement});
        drawn(*table);
        state.ResumeTiming();
    }
    state.counters["MB held after undo"] = afterUndo;
    state.counters["MB held after closing"] = afterClose;
}

// The same edit with the whole review window following it: the statement
// list's status lines, the header, the banners and the grid.
void windowEditRoundTrip(benchmark::State &state) {
    Fixture fixture(state.range(0));
    QSplitter window;
    window.addWidget(new StatementList(&fixture.model, &window));
    auto *pane = new StatementView(&fixture.model, &window);
    window.addWidget(pane);
    window.resize(1440, 900);
    window.show();
    QCoreApplication::processEvents();
    const QUuid row = fixture.model.account()->rows.at(5).id;
    qint64 cents = 100;
    for (auto _ : state) {
        ++cents;
        pane->rowTable()->rows()->commit(row, GridColumn::amount, QString::number(cents));
        QCoreApplication::processEvents();
        window.repaint();
    }
}

// Ctrl+A: the view's selection, the model's row selection and back.
void selectAll(benchmark::State &state) {
    Fixture fixture(state.range(0));
    std::unique_ptr<RowTable> table = shownTable(fixture.model);
    for (auto _ : state) {
        table->view()->selectAll();
        drawn(*table);
        state.PauseTiming();
        table->view()->clearSelection();
        drawn(*table);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(buildGrid)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(scrollPage)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(editRoundTrip)
    ->Args({1000, 50})
    ->Args({10000, 50})
    ->Args({100000, 50})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(editMemory)->Args({100000, 1})->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(windowEditRoundTrip)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(selectAll)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
