// Reads and shows generated statements of many pages as the application does,
// through the model, the reading workers and the main window (offscreen),
// each size in a child process of its own so that its peak memory is its own.
// Prints the time to the first rows, to the whole statement shown, the
// longest the main thread was busy at a stretch, the peak memory and the time
// a quit took in the middle of the read; and the longest frame of a scroll of
// the page preview from top to bottom and back.

#include "Platform/PdfWorkerPool.h"
#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/model/PageImages.h"
#include "TamberlodeApp/window/MainWindow.h"
#include "TamberlodeApp/window/PagePreview.h"
#include "TamberlodeKit/reading/ReadPool.h"
#include "bench/HugeStatementPdf.h"
#include "bench/ProcFigures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <cstdio>

using namespace tamberlode;

namespace {

// The longest stretch the main thread went without turning its event loop,
// as seen by a timer that asks to run every 5 ms.
class StallWatch : public QObject {
public:
    StallWatch() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this,
                [this] { m_longest = std::max(m_longest, m_clock.restart()); });
        m_clock.start();
        m_timer.start();
    }
    qint64 longest() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

struct Shown {
    double firstRows = -1;
    double whole = -1;
    qsizetype rows = 0;
};

// Opens the file in the window and turns the event loop until the window
// shows the whole statement, or after `quitAfterMs` quits as Ctrl+Q would.
Shown openInWindow(AppModel &model, const QString &path, qint64 quitAfterMs = -1) {
    Shown shown;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&model, &AppModel::statementsChanged, &model, [&] {
        const qsizetype rows =
            model.statements().isEmpty() ? 0 : model.statements().first().rowCount();
        if (rows > 0 && shown.firstRows < 0)
            shown.firstRows = double(clock.elapsed()) / 1000;
        shown.rows = rows;
    });
    QObject::connect(&model, &AppModel::readingChanged, &model, [&] {
        if (model.reading().isEmpty())
            // After the window's queued refreshes.
            QTimer::singleShot(0, &model, [&] {
                shown.whole = double(clock.elapsed()) / 1000;
                QCoreApplication::quit();
            });
    });
    if (quitAfterMs >= 0)
        QTimer::singleShot(quitAfterMs, &model, [] { QCoreApplication::quit(); });
    model.open({QUrl::fromLocalFile(path)});
    QApplication::exec();
    return shown;
}

// The file was written by the parent, so that making it counts in no peak.
int child(const QString &path, int pages, bool text, const QString &mode) {
    PdfWorkerPool &workers = PdfWorkerPool::instance();
    workers.keepReady(PdfWorkerPool::Role::reading, readPool().maxThreadCount());
    workers.keepReady(PdfWorkerPool::Role::drawing, PageImages::renderThreadCount());
    AppModel model(false);
    MainWindow window(model, false);
    window.resize(MainWindow::firstFrame);
    window.show();
    QCoreApplication::processEvents();

    if (mode == "quit") {
        // Ctrl+Q three seconds into the read: how long until the process
        // could end.
        QElapsedTimer clock;
        clock.start();
        openInWindow(model, path, 3000);
        workers.shutdown();
        std::printf("hugeStatement/%d quit_ms=%lld\n", pages, clock.elapsed() - 3000);
        std::fflush(stdout);
        _exit(0);
    }

    const StallWatch *watch = new StallWatch;
    const Shown shown = openInWindow(model, path);
    if (mode == "scroll") {
        auto *preview = window.findChild<PagePreview *>();
        QScrollBar *bar = preview->verticalScrollBar();
        QElapsedTimer frame;
        qint64 longest = 0, total = 0;
        int frames = 0;
        const auto step = [&](int value) {
            frame.start();
            bar->setValue(value);
            preview->viewport()->repaint();
            QCoreApplication::processEvents();
            const qint64 ns = frame.nsecsElapsed();
            longest = std::max(longest, ns);
            total += ns;
            ++frames;
        };
        for (int value = 0; value < bar->maximum(); value += bar->pageStep() / 2)
            step(value);
        for (int value = bar->maximum(); value > 0; value -= bar->pageStep() / 2)
            step(value);
        std::printf("hugeStatement/%d scroll frames=%d mean_frame_ms=%.2f longest_frame_ms=%.2f\n",
                    pages, frames, double(total) / frames / 1e6, double(longest) / 1e6);
    } else {
        std::printf("hugeStatement/%d%s rows=%lld first_rows_s=%.2f whole_s=%.2f "
                    "longest_stall_ms=%lld peak_MB=%.0f\n",
                    pages, text ? "" : " (no text)", qint64(shown.rows), shown.firstRows,
                    shown.whole, watch->longest(),
                    bench::procMegabytes("/proc/self/status", "VmHWM"));
    }
    std::fflush(stdout);
    workers.shutdown();
    // The read pool is never waited for (see readPool).
    _exit(0);
}

void runChild(int pages, bool text, const QString &mode) {
    QTemporaryDir dir;
    const QString path = dir.filePath("huge.pdf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bench::hugeStatementPdf(pages, text)) < 0)
        return;
    file.close();
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QCoreApplication::applicationFilePath(),
                  {"--child", path, QString::number(pages), text ? "text" : "none", mode});
    process.waitForFinished(-1);
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.value(1) == "--child")
        return child(arguments.value(2), arguments.value(3).toInt(), arguments.value(4) == "text",
                     arguments.value(5));
    std::printf("load %.2f (one-minute average as the run began, on %d cores)\n",
                bench::loadAverage(), QThread::idealThreadCount());
    std::fflush(stdout);
    for (const int pages : {1000, 10000, 100000, 500000})
        runChild(pages, true, "show");
    runChild(200000, false, "show");
    runChild(500000, true, "quit");
    runChild(10000, true, "scroll");
    return 0;
}
