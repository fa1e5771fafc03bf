// Pages per second of our text layer beside poppler's own text extraction of
// the same pages, on a generated statement-like PDF.
#include "Platform/PdfDocument.h"
#include "TamberlodeKit/reading/TextLayer.h"
#include "tests/support/StatementPdf.h"

#include <benchmark/benchmark.h>
#include <poppler/qt6/poppler-qt6.h>

#include <QGuiApplication>

using namespace tamberlode;

namespace {

constexpr int pageCount = 20;
constexpr int rowsPerPage = 45;

const QByteArray &pdf() {
    static const QByteArray bytes = fixtures::statementPdf(pageCount, rowsPerPage);
    return bytes;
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

} // namespace

BENCHMARK(popplerTextList)->Unit(benchmark::kMillisecond);
BENCHMARK(textLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(overprintTest)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    pdf(); // drawn before any timing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
