// Opens generated statements of many pages as the application opens a file:
// in a reading worker, and in this process through the engine the worker
// runs, each size in a child process of its own so that its peak memory is
// its own. Prints how long opening took, what it gave, and the peak memory of
// the worker and of the engine in this process, so that the cost of a page
// at opening is visible.

#include "Platform/PdfBytes.h"
#include "Platform/PdfDocument.h"
#include "Platform/PdfInProcess/InProcessSource.h"
#include "Platform/PdfWorkerPool.h"
#include "Platform/WorkerSource.h"
#include "bench/HugeStatementPdf.h"
#include "bench/ProcFigures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <cstdio>

using namespace tamberlode;

namespace {

const char *statusName(std::optional<PdfOpenStatus> status) {
    if (!status)
        return "opened";
    switch (*status) {
    case PdfOpenStatus::opened:
        return "opened";
    case PdfOpenStatus::notPdf:
        return "notPdf";
    case PdfOpenStatus::locked:
        return "locked";
    case PdfOpenStatus::tooLarge:
        return "tooLarge";
    }
    return "?";
}

// The largest peak memory of this process's children: the workers.
double workersPeakMegabytes() {
    double peak = -1;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + "/children"));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &pid : children.readAll().split(' '))
            if (!pid.trimmed().isEmpty())
                peak = std::max(
                    peak, bench::procMegabytes("/proc/" + pid.trimmed() + "/status", "VmHWM"));
    }
    return peak;
}

int child(const QString &path, const QString &engine) {
    const bool inProcess = engine == "engine";
    QString error;
    std::shared_ptr<const PdfBytes> bytes = PdfBytes::read(path, PdfDocument::maxFileSize, &error);
    if (!bytes) {
        std::printf("  cannot read the file: %s\n", qPrintable(error));
        return 1;
    }
    if (!inProcess)
        PdfWorkerPool::instance().keepReady(PdfWorkerPool::Role::reading, 1);
    const double before = bench::procMegabytes("/proc/self/status", "VmRSS");
    QElapsedTimer clock;
    clock.start();
    PdfOpenStatus failure = PdfOpenStatus::opened;
    const std::unique_ptr<PdfDocument> document =
        PdfDocument::fromBytes(bytes, QDeadlineTimer(30000),
                               inProcess ? &InProcessSource::open : &WorkerSource::open, &failure);
    const qint64 ms = clock.elapsed();
    const double peak = inProcess ? bench::procMegabytes("/proc/self/status", "VmHWM") - before
                                  : workersPeakMegabytes();
    std::printf("  %-6s open_ms=%lld status=%s pages=%d peak_MB=%.0f%s\n", qPrintable(engine), ms,
                statusName(document ? std::nullopt : std::optional(failure)),
                document ? document->pageCount() : 0, peak,
                inProcess ? " (over this process's own)" : " (the worker's)");
    std::fflush(stdout);
    if (!inProcess)
        PdfWorkerPool::instance().shutdown();
    _exit(0);
}

void runChild(const QString &path, const QString &engine) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QCoreApplication::applicationFilePath(), {"--child", path, engine});
    process.waitForFinished(-1);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == "--child")
        return child(arguments.value(2), arguments.value(3));
    // The file of a size alone, to try by hand: --write PAGES FILE
    if (arguments.value(1) == "--write") {
        QFile file(arguments.value(3));
        return file.open(QIODevice::WriteOnly) &&
                       file.write(bench::hugeStatementPdf(arguments.value(2).toInt())) >= 0
                   ? 0
                   : 1;
    }
    std::printf("load %.2f (one-minute average as the run began, on %d cores)\n",
                bench::loadAverage(), QThread::idealThreadCount());
    QTemporaryDir dir;
    for (const int pages : {100000, 500000, 1000000}) {
        const QString path = dir.filePath("huge.pdf");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bench::hugeStatementPdf(pages)) < 0)
            return 1;
        std::printf("workerOpen/%d (%.0f MB)\n", pages, double(file.size()) / (1 << 20));
        std::fflush(stdout);
        file.close();
        runChild(path, "worker");
        runChild(path, "engine");
    }
    return 0;
}
