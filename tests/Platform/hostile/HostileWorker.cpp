// A PDF worker that misbehaves on purpose, as one a hostile file took over
// might: how is named by the name it is started under (a link to this
// program), since the application hands a worker no other choice. Run by
// HostileWorkerTest. Each request is answered, where it is answered at all,
// with the request's id and nothing more, as the answer to closing a
// document is.
//   exitsAtStart          ends before it says it is ready
//   writesToStandardError writes what its standard error is, and a terminal's
//                         control sequence, there, then works
//   otherBuild            says it is ready as a worker of another build
//   hasNoSandbox          says its sandbox cannot be built, and ends
//   answersTwice          answers every request twice, in one write
//   answersAnotherRequest answers with the id of a request not asked
//   sendsDescriptor       hands a descriptor over with its answer
//   dripsDescriptors      sends its answer a byte at a time, each byte with
//                         two descriptors
//   liesAboutLength       announces more than it sends, then waits
//   tooLong               announces a message larger than any
//   neverAnswers          takes the request and says nothing
//   silentAfterAnswer     answers the first request, then says nothing
//   dripsAnswer           sends its answer a byte every 100 ms
//   longAnswer            answers with more than the request's id
// and, answering a request to open with a document of one page and one to
// read a page with characters no worker makes:
//   overlappingCharacters 50,000 characters each as long as the whole text
//   hugeCounts            counts of characters and text with nothing after
//   countsDocuments       a page whose text is the number of documents it has
//                         been asked to open
//   spinsWhenIdle         spends processor time whenever it waits for a request
//   hugeOpenAnswer        answers a request to open with 16 MB of distinct page
//                         geometries, each the geometry of one page
//   writesAfterDrawing    draws each page white, and before it answers the
//                         next request writes grey into every page it drew
#include "Platform/PdfChannel/SharedMemory.h"
#include "Platform/PdfChannel/WorkerChannel.h"
#include "Platform/PdfChannel/WorkerMessage.h"
#include "Platform/PdfChannel/WorkerProtocol.h"
#include "Platform/PdfTypes/PdfCharacters.h"
#include "Platform/PdfTypes/PdfOpenStatus.h"

#include <QFileInfo>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace tamberlode;

namespace {

constexpr int connection = 3;

// Writes `bytes` as they are, each piece with `fds` descriptors of /dev/null.
bool sendRaw(const QByteArray &bytes, qsizetype piece, int fds) {
    const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        iovec part = {const_cast<char *>(bytes.constData() + at),
                      size_t(std::min(piece, bytes.size() - at))};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 2)] = {};
        msghdr header = {};
        header.msg_iov = &part;
        header.msg_iovlen = 1;
        if (fds > 0) {
            header.msg_control = control;
            header.msg_controllen = CMSG_SPACE(sizeof(int) * size_t(fds));
            cmsghdr *rights = CMSG_FIRSTHDR(&header);
            rights->cmsg_level = SOL_SOCKET;
            rights->cmsg_type = SCM_RIGHTS;
            rights->cmsg_len = CMSG_LEN(sizeof(int) * size_t(fds));
            const int handed[2] = {null, null};
            std::memcpy(CMSG_DATA(rights), handed, sizeof(int) * size_t(fds));
        }
        if (sendmsg(connection, &header, MSG_NOSIGNAL) < 0)
            return false;
    }
    return true;
}

// The answer to a request to open or read for the modes that play a
// document, after the request's id; empty for any other request.
QByteArray documentAnswer(const QString &mode, WorkerProtocol::Request kind, int opened) {
    using namespace WorkerProtocol;
    WorkerMessage answer;
    if (kind == Request::open && mode == "hugeOpenAnswer") {
        const quint32 pages = (16 << 20) / (2 * sizeof(PageBox) + 2 * 4);
        answer.put(PdfOpenStatus::opened).put(pages);
        for (quint32 i = 0; i < pages; ++i)
            answer.put(PageBox{0, 0, 612, 792 + double(i)}).put(PageBox{0, 0, 612, 792}).put(0);
        answer.put(pages);
        for (quint32 i = 0; i < pages; ++i)
            answer.put(i);
    } else if (kind == Request::open) {
        const PageBox letter{0, 0, 612, 792};
        answer.put(PdfOpenStatus::opened).put(quint32(1)).put(letter).put(letter).put(qint32(0));
        answer.put(quint32(1)).put(quint32(0));
    } else if (kind == Request::read && mode == "overlappingCharacters") {
        const quint32 units = 1000, count = 50000;
        answer.put(quint8(1)).put(units).put(count);
        const QString text(qsizetype(units), u'x');
        answer.putBytes(text.constData(), text.size() * 2);
        for (quint32 i = 0; i < count; ++i)
            answer.put(PdfCharacters::Entry{QRectF(72, 700, 6, 12), 0, int(units), 0});
    } else if (kind == Request::read && mode == "countsDocuments") {
        const QString text = QString::number(opened);
        answer.put(quint8(1)).put(quint32(text.size())).put(quint32(text.size()));
        answer.putBytes(text.constData(), text.size() * 2);
        for (int i = 0; i < text.size(); ++i)
            answer.put(PdfCharacters::Entry{QRectF(72 + 6 * i, 700, 6, 12), i, 1, 0});
    } else if (kind == Request::read && mode == "hugeCounts") {
        answer.put(quint8(1)).put(quint32(32 << 20)).put(quint32(50000));
    }
    return answer.bytes();
}

// Whether `request`, after its id and kind, is one to draw the media box;
// if so, the page is drawn white into the memory `fds` hands over, kept
// mapped in `drawn`.
bool drawsWhite(WorkerProtocol::Request kind, WorkerMessage &request,
                const std::vector<UniqueFd> &fds, std::vector<MappedMemory> &drawn) {
    qint32 index, width, height;
    double scale;
    qint64 rowSize;
    if (kind != WorkerProtocol::Request::drawMediaBox || fds.size() != 1 || !request.take(index) ||
        !request.take(scale) || !request.take(width) || !request.take(height) ||
        !request.take(rowSize))
        return false;
    std::optional<MappedMemory> pixels =
        MappedMemory::map(fds.front().get(), rowSize * height, true, nullptr);
    if (!pixels)
        return false;
    std::memset(pixels->data(), 0xff, size_t(pixels->size()));
    drawn.push_back(std::move(*pixels));
    return true;
}

bool readable(int fd) {
    pollfd wait = {fd, POLLIN, 0};
    return poll(&wait, 1, 0) != 0;
}

QByteArray framed(const QByteArray &message) {
    return WorkerMessage().put(quint32(message.size())).bytes() + message;
}

} // namespace

int main(int, char **argv) {
    const QString mode = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    if (mode == "exitsAtStart")
        return 1;
    if (mode == "writesToStandardError") {
        char target[256] = {};
        const ssize_t length = readlink("/proc/self/fd/2", target, sizeof target - 1);
        dprintf(2, "standard error is %.*s \x1b]0;retitled\x07\n",
                int(std::max<ssize_t>(length, 0)), target);
    }
    const WorkerChannel channel(connection);
    if (mode == "hasNoSandbox") {
        channel.send(WorkerProtocol::noSandboxMark +
                         QByteArray("Landlock ruleset: Invalid argument"),
                     {}, nullptr);
        return 2;
    }
    if (!channel.send(mode == "otherBuild" ? QByteArray("0.0-another")
                                           : WorkerProtocol::buildIdentity(),
                      {}, nullptr))
        return 1;
    int answered = 0, opened = 0;
    std::vector<MappedMemory> drawn;
    for (;;) {
        if (mode == "spinsWhenIdle")
            while (!readable(connection)) {
            }
        QByteArray bytes;
        std::vector<UniqueFd> fds;
        if (!channel.receive(bytes, &fds, QDeadlineTimer(QDeadlineTimer::Forever), nullptr))
            return 0;
        WorkerMessage request(bytes);
        WorkerProtocol::RequestId id = 0;
        WorkerProtocol::Request kind = WorkerProtocol::Request::close;
        request.take(id);
        request.take(kind);
        if (kind == WorkerProtocol::Request::open)
            ++opened;
        QByteArray answer = WorkerMessage().put(id).bytes() + documentAnswer(mode, kind, opened);
        if (mode == "writesAfterDrawing") {
            for (const MappedMemory &pixels : drawn)
                std::memset(pixels.data(), 90, size_t(pixels.size()));
            if (drawsWhite(kind, request, fds, drawn))
                answer += WorkerMessage().put(quint8(1)).bytes();
        }
        ++answered;
        if (mode == "answersTwice") {
            // In one write, so that the second is there when the first is read.
            sendRaw(framed(answer) + framed(answer), 1 << 20, 0);
        } else if (mode == "answersAnotherRequest") {
            channel.send(WorkerMessage().put(id + 1).bytes(), {}, nullptr);
        } else if (mode == "sendsDescriptor") {
            sendRaw(framed(answer), 1 << 20, 1);
        } else if (mode == "dripsDescriptors") {
            sendRaw(framed(answer), 1, 2);
        } else if (mode == "liesAboutLength") {
            sendRaw(WorkerMessage().put(quint32(answer.size() + 8)).bytes() + answer, 1 << 20, 0);
            pause();
        } else if (mode == "tooLong") {
            sendRaw(WorkerMessage().put(quint32(WorkerChannel::maxMessage + 1)).bytes(), 4, 0);
            pause();
        } else if (mode == "neverAnswers" || (mode == "silentAfterAnswer" && answered > 1)) {
            pause();
        } else if (mode == "dripsAnswer") {
            const QByteArray bytes = framed(answer);
            for (const char byte : bytes) {
                sendRaw(QByteArray(1, byte), 1, 0);
                usleep(100000);
            }
        } else if (mode == "longAnswer") {
            channel.send(answer + QByteArray(1024, 'x'), {}, nullptr);
        } else {
            channel.send(answer, {}, nullptr);
        }
    }
}
