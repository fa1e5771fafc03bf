// What the application's memory comes to while it takes a worker's answer to
// opening a document, as a worker a hostile file took over might send it:
// 16 MB, or the most a document of each size allows, of as many distinct page
// geometries as fit, or of as many pages. The answer comes over a socket as
// from a worker and is taken as the application takes it; printed is the
// peak of this process's memory above what it held before, and whether the
// answer was taken. Each answer is taken in a child process of its own, so
// that memory freed by one does not hide the next one's peak.

#include "Platform/PdfChannel/WorkerChannel.h"
#include "Platform/PdfChannel/WorkerMessage.h"
#include "Platform/WorkerReply.h"
#include "bench/ProcFigures.h"

#include <QFile>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>

using namespace tamberlode;
using WorkerProtocol::PageBox;

namespace {

// An answer of `bytes` or a little less: distinct geometries, each used by a
// page, or one geometry and pages.
QByteArray answer(qsizetype bytes, bool distinct) {
    constexpr qsizetype geometrySize = 2 * sizeof(PageBox) + sizeof(qint32);
    const quint32 geometries = distinct ? quint32((bytes - 12) / (geometrySize + 4)) : 1;
    const quint32 pages =
        distinct ? geometries : quint32((bytes - 12 - geometrySize) / sizeof(quint32));
    WorkerMessage message;
    message.put(quint32(geometries));
    for (quint32 i = 0; i < geometries; ++i)
        message.put(PageBox{0, 0, 612, 792 + double(i)})
            .put(PageBox{0, 0, 612, 792})
            .put(qint32(0));
    message.put(quint32(pages));
    for (quint32 i = 0; i < pages; ++i)
        message.put(distinct ? i : 0);
    return message.bytes();
}

// Resets the process's peak memory to what it holds now.
void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        std::printf("  cannot reset the peak: %s\n", qPrintable(clear.errorString()));
}

void take(const char *name, qint64 documentSize, bool distinct) {
    const qsizetype limit = WorkerProtocol::openAnswerLimit(documentSize);
    const QByteArray sent = answer(std::min(limit, qsizetype(16) << 20) - 4, distinct);
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return;
    resetPeak();
    const double before = bench::procMegabytes("/proc/self/status", "VmRSS");
    std::thread worker([&] { WorkerChannel(pair[1]).send(sent, {}, nullptr); });
    bool taken = false;
    {
        QByteArray received;
        QString error;
        PdfPageGeometries pages;
        if (WorkerChannel(pair[0]).receive(received, nullptr, QDeadlineTimer(30000), &error,
                                           limit)) {
            WorkerMessage message(std::move(received));
            taken = WorkerReply::takePages(message, pages);
        }
    }
    worker.join();
    ::close(pair[0]);
    ::close(pair[1]);
    std::printf("openAnswer/%s/%lldMB: answer_MB=%.1f taken=%d peak_MB=%.1f\n", name,
                documentSize >> 20, double(sent.size()) / (1 << 20), int(taken),
                bench::procMegabytes("/proc/self/status", "VmHWM") - before);
    std::fflush(stdout);
}

} // namespace

int main() {
    for (const qint64 documentSize : {qint64(1) << 20, qint64(4) << 20, qint64(64) << 20}) {
        for (const bool distinct : {true, false}) {
            const pid_t child = ::fork();
            if (child == 0) {
                take(distinct ? "geometries" : "pages", documentSize, distinct);
                ::_exit(0);
            }
            if (child < 0 || ::waitpid(child, nullptr, 0) != child)
                return 1;
        }
    }
    return 0;
}
