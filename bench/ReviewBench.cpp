#include "TamberlodeKit/review/ReviewStatement.h"

#include <benchmark/benchmark.h>

using namespace tamberlode;

namespace {

// A statement with one bank account of `count` rows as a window shows it: a
// printed balance on most rows, one misread amount in every 500 rows, a read
// flag on one row in 50 and a gap that some rows could close.
ReviewStatement statementOf(qsizetype count) {
    ReviewAccount account{.id = QUuid::createUuid(), .opening = 1000000};
    qint64 running = *account.opening;
    account.rows.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const qint64 cents = (i % 3 == 0 ? 1 : -1) * (1000 + (i * 7919) % 50000);
        running += cents;
        ReviewRow row{.id = QUuid::createUuid(),
                      .date = Day{2024, 1 + int(i % 12), 1 + int(i % 28)},
                      .cents = i % 500 == 250 ? cents + 100 : cents,
                      .page = 1 + int(i / 40)};
        if (i % 4 != 3)
            row.balance = running;
        if (i % 50 == 0)
            row.readFlags = {QStringLiteral("amount column unclear")};
        account.rows.append(std::move(row));
    }
    account.closing = running;
    return ReviewStatement{.id = QUuid::createUuid(), .accounts = {account}};
}

template <typename Read> void measure(benchmark::State &state, Read read) {
    const ReviewStatement statement = statementOf(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(read(statement));
    state.SetComplexityN(state.range(0));
}

void status(benchmark::State &state) {
    measure(state, [](const ReviewStatement &s) { return s.accounts[0].status(); });
}
void suspects(benchmark::State &state) {
    measure(state, [](const ReviewStatement &s) { return s.accounts[0].suspects(); });
}
void likelyRows(benchmark::State &state) {
    measure(state, [](const ReviewStatement &s) { return s.accounts[0].likelyRows(); });
}
void rowsToCheck(benchmark::State &state) {
    measure(state, [](const ReviewStatement &s) { return s.accounts[0].rowsToCheck(); });
}
void issues(benchmark::State &state) {
    measure(state, [](const ReviewStatement &s) { return s.issues(); });
}
void readiness(benchmark::State &state) {
    measure(state, [](const ReviewStatement &s) { return s.readyToExport(); });
}
// What one repaint of the window reads.
void all(benchmark::State &state) {
    measure(state, [](const ReviewStatement &s) {
        const ReviewAccount &a = s.accounts[0];
        return a.status().amount.value_or(0) + a.suspects().size() + a.likelyRows().size() +
               a.rowsToCheck() + s.issues().flaggedRows + s.readyToExport();
    });
}

} // namespace

#define REVIEW_BENCH(name)                                                                         \
    BENCHMARK(name)                                                                                \
        ->RangeMultiplier(10)                                                                      \
        ->Range(1000, 100000)                                                                      \
        ->Unit(benchmark::kMicrosecond)                                                            \
        ->Complexity(benchmark::oN)

REVIEW_BENCH(status);
REVIEW_BENCH(suspects);
REVIEW_BENCH(likelyRows);
REVIEW_BENCH(rowsToCheck);
REVIEW_BENCH(issues);
REVIEW_BENCH(readiness);
REVIEW_BENCH(all);

BENCHMARK_MAIN();
