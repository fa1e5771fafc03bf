/*
 * Frames messages on a socket read as a stream of bytes: a four-byte length in the machine's own
 * byte order, then that many bytes, with descriptors riding on the first of them. `send()` loops
 * until the kernel has taken the whole frame. `receive()` runs one loop for the length and then
 * the body, and waits in `waitReadable()` before each read. A failure can leave a frame half sent
 * or half read, so the next call may not start at a message's beginning.
 */
#include "Platform/PdfChannel/WorkerChannel.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tamberlode {

namespace {

// Reads errno, so call it straight after the call that failed.
bool systemError(QString *error, const char *what) {
    if (error)
        *error = QStringLiteral("%1: %2").arg(QLatin1String(what),
                                              QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

bool fail(QString *error, const QString &what) {
    if (error)
        *error = what;
    return false;
}

} // namespace

bool WorkerChannel::send(const QByteArray &message, std::span<const int> fds,
                         QString *error) const {
    if (fds.size() > size_t(maxFds) || message.size() > maxMessage)
        return fail(error, QStringLiteral("message too large"));
    const quint32 length = quint32(message.size());
    iovec parts[2] = {{const_cast<quint32 *>(&length), sizeof length},
                      {const_cast<char *>(message.constData()), size_t(message.size())}};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * maxFds)] = {};
    msghdr header = {};
    header.msg_iov = parts;
    header.msg_iovlen = 2;
    if (!fds.empty()) {
        header.msg_control = control;
        // The space counts the padding after the data and `cmsg_len` does not: with one descriptor
        // on 64-bit Linux, 24 bytes against 20.
        header.msg_controllen = CMSG_SPACE(sizeof(int) * fds.size());
        cmsghdr *rights = CMSG_FIRSTHDR(&header);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
        std::memcpy(CMSG_DATA(rights), fds.data(), sizeof(int) * fds.size());
    }
    size_t total = sizeof length + size_t(message.size());
    while (total > 0) {
        // MSG_NOSIGNAL: a peer that is gone gives EPIPE here instead of a SIGPIPE that would end
        // the process.
        const ssize_t sent = ::sendmsg(m_fd, &header, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0)
            return systemError(error, "sendmsg");
        // The descriptors went with the first bytes; the rest follows alone.
        header.msg_control = nullptr;
        header.msg_controllen = 0;
        total -= size_t(sent);
        // Steps over what was sent, across both parts. With a 10-byte message and 6 bytes sent, 4
        // finish the length and 2 come off the message, leaving 8.
        for (size_t left = size_t(sent); left > 0;) {
            const size_t step = std::min(left, header.msg_iov->iov_len);
            header.msg_iov->iov_base = static_cast<char *>(header.msg_iov->iov_base) + step;
            header.msg_iov->iov_len -= step;
            left -= step;
            if (header.msg_iov->iov_len == 0 && header.msg_iovlen > 1) {
                ++header.msg_iov;
                --header.msg_iovlen;
            }
        }
    }
    return true;
}

bool WorkerChannel::waitReadable(QDeadlineTimer deadline, QString *error) const {
    for (;;) {
        pollfd wait = {m_fd, POLLIN, 0};
        const qint64 left = deadline.remainingTime();
        // A deadline without end has -1 left, which poll takes as no limit; one already past has
        // 0, so data that is waiting is still found.
        const int ready = ::poll(&wait, 1, left < 0 ? -1 : int(std::min<qint64>(left, 1 << 30)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return systemError(error, "poll");
        if (ready == 0)
            return fail(error, QStringLiteral("no answer in time"));
        return true;
    }
}

bool WorkerChannel::receive(QByteArray &message, std::vector<UniqueFd> *fds,
                            QDeadlineTimer deadline, QString *error, qsizetype maxLength) const {
    // What a message's memory starts at, doubled as it fills.
    constexpr qsizetype firstPiece = 64 * 1024;
    if (fds)
        fds->clear();
    quint32 length = 0;
    qsizetype got = 0, want = sizeof length;
    char *into = reinterpret_cast<char *>(&length);
    bool header = true;
    while (got < want) {
        if (!waitReadable(deadline, error))
            return false;
        // Full so far, so it grows: 200000 bytes take 65536, then 131072, then 200000. Resizing
        // may move the memory, hence the new `into`.
        if (!header && got == message.size()) {
            message.resize(std::min(want, std::max(firstPiece, got * 2)));
            into = message.data();
        }
        // Room ends with the current part, so no byte of the body or of the next message is taken
        // too early.
        const qsizetype room = header ? want : message.size();
        iovec part = {into + got, size_t(room - got)};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * maxFds)];
        msghdr received = {};
        received.msg_iov = &part;
        received.msg_iovlen = 1;
        if (fds) {
            received.msg_control = control;
            received.msg_controllen = sizeof control;
        }
        // MSG_DONTWAIT: should nothing be there after all, EAGAIN leads back to the wait, which
        // keeps to the deadline.
        const ssize_t n = ::recvmsg(m_fd, &received, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0)
            return systemError(error, "recvmsg");
        if (n == 0)
            return fail(error, QStringLiteral("the peer closed the connection"));
        // Descriptors get their owner before any check below can fail, so a refused message does
        // not leak them. With `fds` null there is no control buffer and the loop does not run.
        for (cmsghdr *c = CMSG_FIRSTHDR(&received); c; c = CMSG_NXTHDR(&received, c)) {
            if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
                continue;
            const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (size_t i = 0; i < count; ++i) {
                int fd;
                std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
                fds->emplace_back(fd);
            }
        }
        if ((received.msg_flags & MSG_CTRUNC) || (fds && fds->size() > size_t(maxFds)))
            return fail(error, QStringLiteral("descriptors that were not expected"));
        got += n;
        if (header && got == want) {
            // Checked before the body gets any memory. A length of 0 passes and ends the loop with
            // an empty message.
            if (qint64(length) > std::min(maxLength, maxMessage))
                return fail(error, QStringLiteral("message too large"));
            header = false;
            message.clear();
            got = 0;
            want = qsizetype(length);
        }
    }
    return true;
}

} // namespace tamberlode
