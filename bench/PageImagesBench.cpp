// The page-image cache on a generated 20-page statement: the time to the first
// page image, a scroll through every page (each rendered once), and the same
// for eight statements at once, so that pages render on eight cores. Each
// reports the longest the GUI thread went without turning its event loop while
// pages rendered, which must stay under a frame (16 ms).
#include "Platform/PdfBytes.h"
#include "Platform/PdfDocument.h"
#include "TamberlodeApp/model/PageImages.h"
#include "TamberlodeKit/review/ReviewStatement.h"
#include "tests/support/StatementPdf.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

using namespace tamberlode;

namespace {

constexpr int pageCount = 20;
// Pages 472 points wide (a preview 500 wide), asked for at twice that.
constexpr double pixelWidth = 944;

QTemporaryDir &folder() {
    static QTemporaryDir dir;
    return dir;
}

// The same statement under `count` names, so each has its own renderer.
QList<QUrl> statements(int count) {
    static const QByteArray bytes = fixtures::statementPdf(pageCount, 45);
    QList<QUrl> urls;
    for (int i = 0; i < count; ++i) {
        const QString path = folder().filePath(QString("statement-%1.pdf").arg(i));
        QFile file(path);
        if (!file.exists() && file.open(QIODevice::WriteOnly))
            file.write(bytes);
        urls.append(QUrl::fromLocalFile(path));
    }
    return urls;
}

// Follows statements read from the files, then runs the event loop until
// `pages` images are stored, asking every frame for the page that a scroll
// moving on one page per stored image would show (a repeated request starts
// nothing new). Gives the longest gap between two turns of a 1 ms timer, in
// milliseconds.
double scroll(PageImages &images, const QList<QUrl> &urls, int pages) {
    QList<ReviewStatement> read;
    for (const QUrl &url : urls)
        read.append({.id = QUuid::createUuid(),
                     .url = url,
                     .bytes = PdfBytes::read(url.toLocalFile(), PdfDocument::maxFileSize)});
    images.follow(read);
    int stored = 0;
    QEventLoop loop;
    QObject::connect(&images, &PageImages::imageStored, &loop, [&] {
        if (++stored == pages * urls.size())
            loop.quit();
    });
    QTimer frame;
    QObject::connect(&frame, &QTimer::timeout, &loop, [&] {
        const int page = std::min(pages - 1, stored / int(urls.size()));
        for (const ReviewStatement &statement : std::as_const(read))
            images.image(statement.id, page, pixelWidth);
    });
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    frame.start(16);
    tick.start();
    for (const ReviewStatement &statement : std::as_const(read))
        images.image(statement.id, 0, pixelWidth);
    loop.exec();
    return longest / 1e6;
}

void report(benchmark::State &state, double longestGap) {
    state.counters["longest GUI gap ms"] =
        benchmark::Counter(longestGap, benchmark::Counter::kAvgIterations);
}

void firstPageImage(benchmark::State &state) {
    const QList<QUrl> urls = statements(1);
    double gaps = 0;
    for (auto _ : state) {
        PageImages images;
        gaps += scroll(images, urls, 1);
    }
    report(state, gaps);
}

void scrollThrough(benchmark::State &state) {
    const QList<QUrl> urls = statements(int(state.range(0)));
    double gaps = 0;
    for (auto _ : state) {
        PageImages images;
        gaps += scroll(images, urls, pageCount);
    }
    report(state, gaps);
    state.counters["pages/s"] = benchmark::Counter(
        double(state.iterations()) * pageCount * urls.size(), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(firstPageImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(scrollThrough)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    statements(8); // drawn before any timing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
