// Pages per second of our text layer beside poppler's own text extraction of
// the same pages, on a generated statement-like PDF.
#include "Platform/PdfDocument.h"
#include "TamberlodeKit/reading/TextLayer.h"
#include "tests/support/PdfSketch.h"

#include <benchmark/benchmark.h>
#include <poppler/qt6/poppler-qt6.h>

#include <QBuffer>
#include <QGuiApplication>

using namespace tamberlode;

namespace {

constexpr int pageCount = 20;
constexpr int rowsPerPage = 45;

QString money(qint64 cents) {
    return QString::asprintf("%s%lld.%02lld", cents < 0 ? "-" : "", qAbs(cents) / 100,
                             qAbs(cents) % 100);
}

QByteArray statementPdf() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    fixtures::PdfSketch pdf(&buffer, {612, 792});
    qint64 balance = 1234567;
    for (int page = 0; page < pageCount; ++page) {
        if (page > 0)
            pdf.newPage();
        pdf.text(
            40, 40,
            QString("Checking Account 000123456789   Page %1 of %2").arg(page + 1).arg(pageCount));
        QList<QStringList> rows;
        for (int row = 0; row < rowsPerPage; ++row) {
            const qint64 cents = (row % 3 == 0 ? 1 : -1) * (1000 + row * 137);
            balance += cents;
            rows.append({QString::asprintf("%02d/%02d", 1 + page % 12, 1 + row % 28),
                         "CARD PURCHASE GROCERY MARKET #" + QString::number(1000 + row),
                         money(cents), money(balance)});
        }
        fixtures::table(pdf, 70,
                        {{"Date", 40, false},
                         {"Description", 100, false},
                         {"Amount", 460, true},
                         {"Balance", 540, true}},
                        rows);
    }
    return bytes;
}

const QByteArray &pdf() {
    static const QByteArray bytes = statementPdf();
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
