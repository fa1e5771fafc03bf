/*
 * One detached thread reads the standard error pipes of the workers and logs what comes in line by
 * line. follow() hands a pipe to the Follower, which parks it in a list under a mutex and wakes
 * the thread through an eventfd; the thread moves it to a list of its own and polls it until it
 * ends. Each stream has a byte allowance that refills with time, and a stream that has used it up
 * is left unread for a while.
 */
#include "Platform/WorkerStandardError.h"

#include "Platform/PdfChannel/WorkerProtocol.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace tamberlode::WorkerStandardError {

namespace {

Q_LOGGING_CATEGORY(workerLog, "tamberlode.worker", QtInfoMsg)

// How often a stream read no further for its rate is looked at again.
constexpr int throttledPollMs = 250;

struct Stream {
    UniqueFd pipe;
    pid_t worker;
    QByteArray line;
    bool cut = false;
    qint64 allowance = burstBytes; // bytes it may be read before it waits
    QElapsedTimer refilled;
};

// A line as it is logged: text, no terminal's control sequences.
QString shown(const QByteArray &line, bool cut) {
    QString text = QString::fromUtf8(line);
    // Tabs and carriage returns become question marks too, as do the control characters from 0x80
    // to 0x9f, which some terminals obey.
    for (QChar &c : text)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0))
            c = u'?';
    return cut ? text + QStringLiteral("…") : text;
}

// The notes every worker makes as it starts, logged once each.
using Noted = std::set<QByteArray>;
constexpr size_t notesKept = 64;

void logLine(Stream &stream, Noted &noted) {
    const bool note = stream.line.startsWith(WorkerProtocol::startNoteMark);
    // A note is logged when its text is new to the set; once 64 different ones are in it, further
    // notes are dropped, which bounds the memory they take. Ordinary lines skip this test.
    if (!note || (noted.size() < notesKept && noted.insert(stream.line).second))
        qCInfo(workerLog).noquote().nospace()
            << "PDF worker " << stream.worker << ": " << shown(stream.line, stream.cut);
    stream.line.clear();
    stream.cut = false;
}

// Takes what was read into lines; false when the stream has ended.
bool readFrom(Stream &stream, Noted &noted) {
    char bytes[4096];
    // Reading no more than the allowance keeps it from going below zero.
    const ssize_t n =
        ::read(stream.pipe.get(), bytes, size_t(std::min<qint64>(sizeof bytes, stream.allowance)));
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return true;
    if (n <= 0) {
        if (!stream.line.isEmpty())
            logLine(stream, noted);
        return false;
    }
    stream.allowance -= n;
    for (ssize_t i = 0; i < n; ++i) {
        if (bytes[i] == '\n')
            logLine(stream, noted);
        else if (stream.line.size() < lineLimit)
            stream.line.append(bytes[i]);
        else
            stream.cut = true;
    }
    return true;
}

class Follower {
public:
    Follower() : m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        if (!m_wake.isValid())
            qCWarning(workerLog).noquote()
                << "cannot follow PDF workers' standard error: eventfd:" << qt_error_string(errno);
        else
            std::thread([this] { run(); }).detach();
    }

    void add(UniqueFd pipe, pid_t worker) {
        if (!m_wake.isValid())
            return;
        {
            const std::lock_guard lock(m_mutex);
            m_added.push_back({std::move(pipe), worker, {}, false, burstBytes, {}});
            m_added.back().refilled.start();
        }
        const quint64 one = 1;
        // EAGAIN means the eventfd's counter is full, so a wake-up is pending already.
        if (::write(m_wake.get(), &one, sizeof one) < 0 && errno != EAGAIN)
            qCWarning(workerLog).noquote()
                << "cannot wake the reader of PDF workers' standard error:"
                << qt_error_string(errno);
    }

private:
    [[noreturn]] void run() {
        std::vector<Stream> streams;
        std::vector<pollfd> waits;
        Noted noted;
        for (;;) {
            {
                const std::lock_guard lock(m_mutex);
                std::move(m_added.begin(), m_added.end(), std::back_inserter(streams));
                m_added.clear();
            }
            waits.assign(1, {m_wake.get(), POLLIN, 0});
            bool throttled = false;
            for (Stream &stream : streams) {
                // Refills 16384 bytes a second up to 65536: after 250 ms at zero a stream may take
                // 250 * 16384 / 1000 = 4096 bytes, and after 4 seconds its whole burst again.
                stream.allowance =
                    std::min(burstBytes,
                             stream.allowance + stream.refilled.restart() * bytesPerSecond / 1000);
                throttled = throttled || stream.allowance <= 0;
                // A stream out of allowance is not polled, so that it costs
                // nothing until it has some again.
                waits.push_back({stream.allowance > 0 ? stream.pipe.get() : -1, POLLIN, 0});
            }
            // With a stream waiting for allowance, poll must return by itself so that it gets
            // refilled; otherwise it sleeps until a pipe or the eventfd has something.
            if (::poll(waits.data(), nfds_t(waits.size()), throttled ? throttledPollMs : -1) < 0) {
                if (errno != EINTR)
                    qCWarning(workerLog).noquote()
                        << "cannot follow PDF workers' standard error: poll:"
                        << qt_error_string(errno);
                continue;
            }
            if (waits[0].revents != 0) {
                // Reading sets the counter back to zero, however many wake-ups it holds; left
                // unread, it would make every later poll return at once. The streams they announce
                // are picked up at the top of the loop.
                quint64 count;
                (void)::read(m_wake.get(), &count, sizeof count);
            }
            // Closes the gaps left by ended streams and keeps the order: if the second of three
            // ends, the third moves into its place and `kept` is 2. waits[i + 1] belongs to
            // streams[i], as the first entry is the eventfd.
            size_t kept = 0;
            for (size_t i = 0; i < streams.size(); ++i) {
                if (waits[i + 1].revents != 0 && !readFrom(streams[i], noted))
                    continue; // ended: its pipe closes as it goes
                if (kept != i)
                    streams[kept] = std::move(streams[i]);
                ++kept;
            }
            streams.erase(streams.begin() + qsizetype(kept), streams.end());
        }
    }

    UniqueFd m_wake;
    std::mutex m_mutex;
    std::vector<Stream> m_added;
};

} // namespace

void follow(UniqueFd pipe, pid_t worker) {
    // Never destroyed: its thread runs until the process ends.
    static Follower *const follower = new Follower;
    follower->add(std::move(pipe), worker);
}

} // namespace tamberlode::WorkerStandardError
