// Bytes as what a PDF worker sends the application: the socket's stream,
// taken apart into messages by the application's end of the channel, each
// message read as every kind of answer the application reads, and the
// characters of a page it takes on through the text layer and the parse, as
// the application reads a statement.
#include "Platform/PdfChannel/WorkerChannel.h"
#include "Platform/WorkerReply.h"
#include "TamberlodeKit/reading/StatementParser.h"
#include "TamberlodeKit/reading/TextLayer.h"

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
    PdfPageGeometries pages;
    TextLayer::Reader reader;
    StatementParser::PageReader parser(ParseOptions{});
    int pageIndex = 0;
    while (channel.receive(message, nullptr, QDeadlineTimer(0), nullptr)) {
        WorkerMessage opened(message);
        PdfOpenStatus status;
        if (opened.take(status) && WorkerReply::statusFrom(status)) {
            pages.clear();
            (void)WorkerReply::takePages(opened, pages);
        }
        WorkerMessage read(message);
        quint8 wasRead;
        PdfCharacters characters;
        if (read.take(wasRead) && WorkerReply::takeCharacters(read, characters)) {
            // The page's geometry as the last answer to opening gave it, or a
            // letter page.
            const std::optional<PdfPageGeometry> page =
                pages.empty() ? std::nullopt : pages.at(size_t(pageIndex) % pages.size());
            const QRectF mediaBox = page ? page->mediaBox : QRectF(0, 0, 612, 792);
            parser.read(reader.page(characters, mediaBox, pageIndex++));
        }
    }
    (void)parser.finish();
    return 0;
}
