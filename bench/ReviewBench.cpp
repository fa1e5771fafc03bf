/*
 * Times the questions a window asks of a statement under review, at sizes 1,000, 10,000 and
 * 100,000, and fits each time to linear growth. Each benchmark passes one question as a lambda to
 * measure, which builds the statement once and clears the kept figures before every read. The size
 * set in REVIEW_BENCH reaches both the statement and the fit through state.range(0).
 */
#include "bench/BenchStatement.h"

#include <benchmark/benchmark.h>

#include <utility>

using namespace tamberlode;

namespace {

// Each read works the figures out afresh, as the first read after an edit
// does; later reads of the same rows find them kept.
template <typename Read> void measure(benchmark::State &state, Read read) {
    ReviewStatement statement = benchStatement(state.range(0));
    for (auto _ : state) {
        // This runs inside the timed loop, so clearing is part of each measured time. Without it,
        // only the first iteration would work anything out.
        for (ReviewAccount &account : statement.accounts)
            account.figures = {};
        benchmark::DoNotOptimize(read(std::as_const(statement)));
    }
    state.SetComplexityN(state.range(0));
}

// Reads the first account only, as the next three do; issues and readiness ask the whole
// statement.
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
        // The sum means nothing in itself; it makes every answer count towards the result. Figures
        // kept by an earlier call serve the later ones, so this can take less than the single
        // benchmarks added up.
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

// No QGuiApplication is made here, so a benchmark that draws would need a main of its own.
BENCHMARK_MAIN();
