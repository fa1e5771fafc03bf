// Bytes as what a PDF worker sends the application: the socket's stream,
// taken apart into messages by the application's end of the channel, and
// each message read as every kind of answer the application reads.
#include "Platform/PdfChannel/WorkerChannel.h"
#include "Platform/WorkerReply.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

using namespace tamberlode;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return 0;
    const UniqueFd application(pair[0]);
    {
        // The input fits the socket's buffer (-max_len in scripts/fuzz).
        const UniqueFd worker(pair[1]);
        if (write(worker.get(), data, size) != ssize_t(size))
            return 0;
    }
    const WorkerChannel channel(application.get());
    QByteArray message;
    while (channel.receive(message, nullptr, QDeadlineTimer(0), nullptr)) {
        WorkerMessage opened(message);
        PdfOpenStatus status;
        PdfPageGeometries pages;
        if (opened.take(status) && WorkerReply::statusFrom(status))
            (void)WorkerReply::takePages(opened, pages);
        WorkerMessage read(message);
        quint8 wasRead;
        PdfCharacters characters;
        if (read.take(wasRead))
            (void)WorkerReply::takeCharacters(read, characters);
    }
    return 0;
}
