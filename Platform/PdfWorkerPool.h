#pragma once

#include "Platform/PdfWorkerProcess.h"

#include <QList>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace tamberlode {

// The application's PDF worker processes: a few of each role started ahead of
// need and reused from file to file, more started when all are busy, and a
// killed one replaced. A worker keeps the last document it opened, and a call
// for that document goes back to it when it is free.
class PdfWorkerPool {
public:
    using Role = PdfWorkerProcess::Role;

    static PdfWorkerPool &instance();

    // The worker program; by default `tamberlode-pdf-worker` beside the
    // running executable.
    void setProgram(const QString &path);
    QString program() const;
    // Keeps `count` workers of `role`, started now in the background. Until
    // this is called, one of each role is kept once it has served a call, so
    // that a document's pages do not each start a worker and open it anew.
    void keepReady(Role role, int count);

    struct Return {
        void operator()(PdfWorkerProcess *worker) const;
    };
    // A worker lent for a call; it returns to the pool when the lease goes.
    using Lease = std::unique_ptr<PdfWorkerProcess, Return>;
    // A worker of `role`, preferably one with `document` open; null with the
    // reason in `error` when none can be started or the pool has shut down.
    Lease take(Role role, quint64 document, QString *error);
    // `document` is gone: free workers close it.
    void closeDocument(quint64 document);
    // Ends every worker at once, busy or not, so that nothing waits for one;
    // no worker is started afterwards. For quitting.
    void shutdown();

    // The process ids of the workers lent out now.
    QList<qint64> busyProcessIds() const;
    // The documents whose calls the workers lent out now serve, one for each.
    QList<quint64> busyDocuments() const;
    // How many worker processes live, free or lent out.
    int processCount() const;

private:
    // Tests end the worker they mean through it, although workers pass from
    // document to document (tests/Platform/PdfWorkerPoolTestAccess.h).
    friend class PdfWorkerPoolTestAccess;

    PdfWorkerPool();
    // Sends `signal` to a worker lent out now for a call on `document`, as a
    // crash would come to it; false when none is.
    bool signalWorkerServing(quint64 document, int signal);
    void give(PdfWorkerProcess *worker);
    // Starts a worker now on a launching thread (see .cpp).
    std::unique_ptr<PdfWorkerProcess> start(Role role, QString *error);
    // Starts workers in the background, one after another, until `role` has
    // its count.
    void refill(Role role, std::unique_lock<std::mutex> &lock);
    int &ready(Role role) { return m_ready[int(role)]; }
    int &starting(Role role) { return m_starting[int(role)]; }
    int &waiting(Role role) { return m_waiting[int(role)]; }
    std::deque<std::unique_ptr<PdfWorkerProcess>> &idle(Role role) { return m_idle[int(role)]; }
    int countOf(Role role) const;

    mutable std::mutex m_mutex;
    std::condition_variable m_started; // a worker started in the background is free
    QByteArray m_program;
    bool m_shutDown = false;
    int m_ready[2] = {1, 1};
    int m_starting[2] = {0, 0};
    int m_waiting[2] = {0, 0}; // calls waiting for a worker that is starting
    std::deque<std::unique_ptr<PdfWorkerProcess>> m_idle[2]; // most recently used last
    struct Lent {
        const PdfWorkerProcess *worker;
        quint64 document; // whose call it serves
    };
    std::map<pid_t, Lent> m_busy;
};

} // namespace tamberlode
