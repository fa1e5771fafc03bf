#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/window/RowTable.h"
#include "TamberlodeApp/window/RowTableModel.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <memory>

using namespace tamberlode;

namespace {

// One bank account of `count` rows as a statement gives them: balances on most
// rows, a flag on one in 50 and a misread amount in every 500.
ReviewStatement statementOf(qsizetype count) {
    ReviewAccount account{.id = QUuid::createUuid(), .opening = 1000000};
    qint64 running = *account.opening;
    account.rows.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const qint64 cents = (i % 3 == 0 ? 1 : -1) * (1000 + (i * 7919) % 50000);
        running += cents;
        ReviewRow row{.id = QUuid::createUuid(),
                      .date = Day{2024, 1 + int(i % 12), 1 + int(i % 28)},
                      .description = QStringLiteral("CARD PAYMENT %1 MAPLE STREET").arg(i),
                      .cents = i % 500 == 250 ? cents + 100 : cents,
                      .page = 1 + int(i / 40)};
        if (i % 4 != 3)
            row.balance = running;
        if (i % 50 == 0)
            row.readFlags = {QStringLiteral("amount sits between two columns")};
        account.rows.append(std::move(row));
    }
    account.closing = running;
    return ReviewStatement{.id = QUuid::createUuid(),
                           .name = QStringLiteral("Bench"),
                           .pageSizes = {QSizeF(612, 792)},
                           .accounts = {account}};
}

// The model with one statement of `count` rows, selected, with its undo stack.
struct Fixture {
    QUndoStack undo;
    AppModel model{false};
    explicit Fixture(qsizetype count) {
        model.setUndoManager(&undo);
        model.setStatements({statementOf(count)});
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
// queued refresh and the redraw.
void editRoundTrip(benchmark::State &state) {
    Fixture fixture(state.range(0));
    std::unique_ptr<RowTable> table = shownTable(fixture.model);
    const QUuid row = fixture.model.account()->rows.at(5).id;
    qint64 cents = 100;
    for (auto _ : state) {
        ++cents;
        table->rows()->commit(row, GridColumn::amount, QString::number(cents));
        drawn(*table);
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
BENCHMARK(editRoundTrip)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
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
