// A PDF worker that misbehaves on purpose, as one a hostile file took over
// might: how is named by the name it is started under (a link to this
// program), since the application hands a worker no other choice. Run by
// HostileWorkerTest. Each request is answered, where it is answered at all,
// with the request's id and nothing more, as the answer to closing a
// document is.
//   exitsAtStart          ends before it says it is ready
//   otherBuild            says it is ready as a worker of another build
//   answersTwice          answers every request twice
//   answersAnotherRequest answers with the id of a request not asked
//   sendsDescriptor       hands a descriptor over with its answer
//   dripsDescriptors      sends its answer a byte at a time, each byte with
//                         two descriptors
//   liesAboutLength       announces more than it sends, then waits
//   tooLong               announces a message larger than any
//   neverAnswers          takes the request and says nothing
#include "Platform/PdfChannel/WorkerChannel.h"
#include "Platform/PdfChannel/WorkerMessage.h"
#include "Platform/PdfChannel/WorkerProtocol.h"

#include <QFileInfo>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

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

QByteArray framed(const QByteArray &message) {
    return WorkerMessage().put(quint32(message.size())).bytes() + message;
}

} // namespace

int main(int, char **argv) {
    const QString mode = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    if (mode == "exitsAtStart")
        return 1;
    const WorkerChannel channel(connection);
    if (!channel.send(mode == "otherBuild" ? QByteArray("0.0-another")
                                           : WorkerProtocol::buildIdentity(),
                      {}, nullptr))
        return 1;
    for (;;) {
        QByteArray bytes;
        std::vector<UniqueFd> fds;
        if (!channel.receive(bytes, &fds, QDeadlineTimer(QDeadlineTimer::Forever), nullptr))
            return 0;
        WorkerMessage request(bytes);
        WorkerProtocol::RequestId id = 0;
        request.take(id);
        const QByteArray answer = WorkerMessage().put(id).bytes();
        if (mode == "answersTwice") {
            channel.send(answer, {}, nullptr);
            channel.send(answer, {}, nullptr);
        } else if (mode == "answersAnotherRequest") {
            channel.send(WorkerMessage().put(id + 1).bytes(), {}, nullptr);
        } else if (mode == "sendsDescriptor") {
            sendRaw(framed(answer), 1 << 20, 1);
        } else if (mode == "dripsDescriptors") {
            sendRaw(framed(answer), 1, 2);
        } else if (mode == "liesAboutLength") {
            sendRaw(WorkerMessage().put(quint32(1000)).bytes() + answer, 1 << 20, 0);
            pause();
        } else if (mode == "tooLong") {
            sendRaw(WorkerMessage().put(quint32(WorkerChannel::maxMessage + 1)).bytes(), 4, 0);
            pause();
        } else if (mode == "neverAnswers") {
            pause();
        } else {
            channel.send(answer, {}, nullptr);
        }
    }
}
