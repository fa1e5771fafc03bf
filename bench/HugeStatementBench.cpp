// Reads and shows generated statements of many pages as the application does,
// through the model, the reading workers and the main window (offscreen),
// each size in a child process of its own so that its peak memory is its own.
// Prints the time to the first rows, to the whole statement shown, the
// longest the main thread was busy at a stretch and the longest a click
// waited, the peak memory, and the time a quit took in the middle of the read
// and once the statement shows; and the longest frame of a scroll of the page
// preview from top to bottom and back.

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
#include <QMouseEvent>
#include <QProcess>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>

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

// The longest a click waited for the main thread. As the window system's
// are, clicks come from outside it: a thread posts one to the window every
// 10 ms while none waits, stamped with the time it was posted.
class ClickWatch : public QObject {
public:
    explicit ClickWatch(QWidget &target) : m_target(target) {
        m_clock.start();
        target.installEventFilter(this);
        m_poster.reset(QThread::create([this] {
            while (!m_stop) {
                if (!m_waiting.exchange(true)) {
                    auto *click =
                        new QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1),
                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                    click->setTimestamp(quint64(m_clock.elapsed()));
                    QCoreApplication::postEvent(&m_target, click);
                }
                QThread::msleep(10);
            }
        }));
        m_poster->start();
    }
    ~ClickWatch() override {
        m_stop = true;
        m_poster->wait();
    }
    qint64 longest() const { return m_longest; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != &m_target || event->type() != QEvent::MouseButtonPress)
            return false;
        const auto *click = static_cast<QMouseEvent *>(event);
        m_longest = std::max(m_longest, m_clock.elapsed() - qint64(click->timestamp()));
        m_waiting = false;
        return true;
    }

private:
    QWidget &m_target;
    QElapsedTimer m_clock;
    std::unique_ptr<QThread> m_poster;
    std::atomic<bool> m_waiting = false;
    std::atomic<bool> m_stop = false;
    qint64 m_longest = 0;
};

struct Shown {
    double firstRows = -1;
    double whole = -1;
    qsizetype rows = 0;
    QElapsedTimer quitting; // since the quit was asked for
};

// Whether the window shows the whole statement: the read is over, and the
// statement is in the detail with its rows in the grid.
bool showsWhole(const AppModel &model, const MainWindow &window) {
    if (!model.reading().isEmpty() || model.statements().isEmpty() ||
        window.detail() != MainWindow::Detail::statement)
        return false;
    const QTableView *grid = window.findChild<QTableView *>();
    return grid && grid->model()->rowCount() == model.statements().first().rowCount();
}

// Opens the file in the window and turns the event loop until the window
// shows the whole statement and a second more, or quits as Ctrl+Q would
// `quitAfterMs` into the read or, with `quitWhenShown`, as soon as the
// statement shows.
Shown openInWindow(AppModel &model, const MainWindow &window, const QString &path,
                   qint64 quitAfterMs = -1, bool quitWhenShown = false) {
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
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, &model, [&] {
        if (shown.whole >= 0 || !showsWhole(model, window))
            return;
        shown.whole = double(clock.elapsed()) / 1000;
        // Whatever the showing left queued runs under the watches too.
        QTimer::singleShot(quitWhenShown ? 0 : 1000, &model, [&] {
            shown.quitting.start();
            QCoreApplication::quit();
        });
    });
    watch.start();
    if (quitAfterMs >= 0)
        QTimer::singleShot(quitAfterMs, &model, [&] {
            shown.quitting.start();
            QCoreApplication::quit();
        });
    model.open({QUrl::fromLocalFile(path)});
    QApplication::exec();
    return shown;
}

// How long a quit took from its being asked for until the process could end: the
// workers stopped and the window and the model gone, as when the application
// ends.
void timeQuit(std::unique_ptr<AppModel> model, std::unique_ptr<MainWindow> window,
              const QString &path, int pages, qint64 quitAfterMs) {
    const bool whenShown = quitAfterMs < 0;
    const Shown shown = openInWindow(*model, *window, path, quitAfterMs, whenShown);
    PdfWorkerPool::instance().shutdown();
    window.reset();
    model.reset();
    std::printf("hugeStatement/%d quit_%s_ms=%lld\n", pages, whenShown ? "shown" : "reading",
                shown.quitting.elapsed());
}

// The file was written by the parent, so that making it counts in no peak.
int child(const QString &path, int pages, bool text, const QString &mode) {
    PdfWorkerPool &workers = PdfWorkerPool::instance();
    workers.keepReady(PdfWorkerPool::Role::reading, readPool().maxThreadCount());
    workers.keepReady(PdfWorkerPool::Role::drawing, PageImages::renderThreadCount());
    auto model = std::make_unique<AppModel>(false);
    auto window = std::make_unique<MainWindow>(*model, false);
    window->resize(MainWindow::firstFrame);
    window->show();
    QCoreApplication::processEvents();

    if (mode == "quit") {
        // Ctrl+Q three seconds into the read, then once the whole shows.
        timeQuit(std::move(model), std::move(window), path, pages, 3000);
        std::fflush(stdout);
        _exit(0);
    }
    if (mode == "quitShown") {
        timeQuit(std::move(model), std::move(window), path, pages, -1);
        std::fflush(stdout);
        _exit(0);
    }

    const StallWatch *stalls = new StallWatch;
    const ClickWatch *clicks = new ClickWatch(*window);
    const Shown shown = openInWindow(*model, *window, path);
    if (mode == "scroll") {
        auto *preview = window->findChild<PagePreview *>();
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
        std::printf("hugeStatement/%d scroll view_px=%d frames=%d mean_frame_ms=%.2f "
                    "longest_frame_ms=%.2f\n",
                    pages, preview->viewport()->height(), frames, double(total) / frames / 1e6,
                    double(longest) / 1e6);
    } else {
        std::printf("hugeStatement/%d%s rows=%lld first_rows_s=%.2f whole_s=%.2f "
                    "longest_stall_ms=%lld longest_click_ms=%lld peak_MB=%.0f\n",
                    pages, text ? "" : " (no text)", qint64(shown.rows), shown.firstRows,
                    shown.whole, stalls->longest(), clicks->longest(),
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
    runChild(500000, true, "quitShown");
    runChild(10000, true, "scroll");
    return 0;
}
