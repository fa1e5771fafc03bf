#pragma once

#include "Platform/PdfWorker/UniqueFd.h"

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
    // `deadline`; false with the reason when time ran out, the peer is gone
    // or the message is malformed.
    bool receive(QByteArray &message, std::vector<UniqueFd> &fds, QDeadlineTimer deadline,
                 QString *error) const;

private:
    bool waitReadable(QDeadlineTimer deadline, QString *error) const;

    int m_fd;
};

} // namespace tamberlode
