#pragma once

#include "Platform/PdfChannel/UniqueFd.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <span>
#include <vector>

namespace tamberlode {

// One end of the socket between the application and a worker process: whole
// messages, each with the descriptors it hands over. The other end is the
// one peer; what it sends is checked before it is used.
class WorkerChannel {
public:
    // No message comes near this: a page's characters take a few MB at most.
    static constexpr qsizetype maxMessage = qsizetype(64) << 20;

    explicit WorkerChannel(int fd) : m_fd(fd) {}

    // Sends `message` with `fds`; false with the reason when the peer is gone.
    bool send(const QByteArray &message, std::span<const int> fds, QString *error) const;
    // The next message and the descriptors that came with it, waiting until
    // `deadline`; false with the reason when time ran out, the peer is gone,
    // the message is malformed or it brings descriptors when `fds` is null,
    // more than `maxFds` otherwise, or it is longer than `maxLength`. A
    // descriptor not expected never enters this process: the kernel drops it
    // with the part of the message it came with, and the message is refused
    // there. The message's memory grows with what arrives, not with the
    // length it announces.
    bool receive(QByteArray &message, std::vector<UniqueFd> *fds, QDeadlineTimer deadline,
                 QString *error, qsizetype maxLength = maxMessage) const;

    // At most this many descriptors come with one message.
    static constexpr int maxFds = 2;

private:
    bool waitReadable(QDeadlineTimer deadline, QString *error) const;

    int m_fd;
};

} // namespace tamberlode
