/*
 * Times the exporter in five formats over generated statements. Each small benchmark function
 * picks a format and passes it to exportAs(), which builds the statement once and then times only
 * the export calls. Apart from the random ids, the data follow from the row number alone, so every
 * format gets the same work at a given size.
 */
#include "TamberlodeKit/export/ExportPlan.h"

#include <benchmark/benchmark.h>

#include <QTimeZone>

using namespace tamberlode;

namespace {

// A statement with one bank account of `count` rows: varied descriptions (some
// with commas, quotes, accents, cheque numbers and formula-like starts), zero
// amounts, a printed balance on most rows, a category on some and a closing
// balance.
QList<ReviewStatement> statementOf(qsizetype count) {
    static const QStringList descriptions{
        QStringLiteral("CARD PURCHASE CAFÉ ZÜRICH"),
        QStringLiteral("SALARY ACME, INC"),
        QStringLiteral("CHECK 1042"),
        QStringLiteral("Transfer to \"Savings\" account #2231 ref 99812341"),
        QStringLiteral("-5.00 refund"),
        QStringLiteral("ONLINE PAYMENT THANK YOU - REF 0043 & 2291 <WEB>"),
    };
    // Seven amounts against six descriptions: the two lists drift apart, and a pairing comes back
    // only after 42 rows.
    static const qint64 amounts[] = {-450, 250000, -12000, -3125, 0, 9999, -100000};
    ReviewAccount account{.id = QUuid::createUuid(), .number = QStringLiteral("1234")};
    qint64 running = 500000;
    account.rows.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const qint64 cents = amounts[i % std::size(amounts)];
        // Added on every row, including those that print no balance. Rows 0 to 2 print 499550,
        // 749550 and 737550; row 3 prints none, and its -3125 shows up in row 4's balance of
        // 734425.
        running += cents;
        const std::optional<qint64> balance =
            i % 4 == 3 ? std::nullopt : std::optional<qint64>(running);
        const std::optional<QString> category =
            i % 5 == 0 ? std::optional<QString>(QStringLiteral("Groceries")) : std::nullopt;
        // Days stop at 28 so that each date exists in its month. The dates do not run in order:
        // row 11 falls on 12 December and row 12 on 13 January.
        account.rows.append({.id = QUuid::createUuid(),
                             .date = Day{2024, 1 + int(i % 12), 1 + int(i % 28)},
                             .description = descriptions[i % descriptions.size()],
                             .cents = cents,
                             .balance = balance,
                             .page = 1 + int(i / 40),
                             .category = category});
    }
    // The opening 500000 plus all the amounts, so it holds even when the last row prints no
    // balance.
    account.closing = running;
    ReviewStatement statement{.id = QUuid::createUuid(),
                              .name = QStringLiteral("March 2024"),
                              .periodStart = Day{2024, 1, 1},
                              .periodEnd = Day{2024, 12, 31},
                              .accounts = {account}};
    return {statement};
}

void exportAs(benchmark::State &state, ExportFormat format) {
    // Made outside the timed loop, so generating the rows does not count.
    const QList<ReviewStatement> statements = statementOf(state.range(0));
    ExportOptions options;
    options.format = format;
    options.includePage = true;
    // A fixed time keeps the clock out of the exporter's input, so each run gets the same one.
    const QDateTime now(QDate(2024, 12, 31), QTime(12, 0), QTimeZone::utc());
    // DoNotOptimize keeps the result in use, so the compiler cannot drop the call.
    for (auto _ : state)
        benchmark::DoNotOptimize(Exporter::exportFiles(statements, options, {}, now));
    state.SetComplexityN(state.range(0));
}

// BENCHMARK registers a function taking only the state, hence one wrapper for each format.
void csv(benchmark::State &state) {
    exportAs(state, ExportFormat::csv);
}
void quickBooks3(benchmark::State &state) {
    exportAs(state, ExportFormat::quickBooks3);
}
void quickBooks4(benchmark::State &state) {
    exportAs(state, ExportFormat::quickBooks4);
}
void xero(benchmark::State &state) {
    exportAs(state, ExportFormat::xero);
}
void ofx(benchmark::State &state) {
    exportAs(state, ExportFormat::ofx);
}

} // namespace

// Target: every format under 20 ms for 10,000 rows.
BENCHMARK(csv)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
// Each Arg is a run of its own and reaches exportAs() as state.range(0), the number of rows.
BENCHMARK(quickBooks3)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(quickBooks4)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(xero)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ofx)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
