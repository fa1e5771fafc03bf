#pragma once

#include "Platform/PdfWorkerProcess.h"
#include "Platform/WorkerTemplate.h"

#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace tamberlode {

// The application's PDF worker processes: a few fresh ones of each role
// started ahead of need, more started when none is free, and each one that
// is taken or killed replaced once the calls in flight are done. A worker serves one document and
// no other: a call for that document goes back to it when it is free, and it ends when the document
// closes, or earlier when more workers than are kept ready hold a document. An idle worker that
// spends processor time is killed and logged: nothing of its own should run.
class PdfWorkerPool {
public:
    using Role = PdfWorkerProcess::Role;

    static PdfWorkerPool &instance();

    // How the workers come to be: forked off a template, the application's
    // own worker program run as one (WorkerTemplate), where the kernel
    // allows it, or each started anew, as any program can be.
    enum class Launch { forked, started };
    // The worker program; by default `tamberlode-pdf-worker` beside the
    // running executable, forked. Free workers of the program before end,
    // and so does its template.
    void setProgram(const QString &path, Launch launch = Launch::started);
    QString program() const;
    Launch launch() const;
    // Keeps `count` fresh workers of `role`, started now in the background,
    // and as many holding a document. Until this is called, one of each role
    // is kept once it has served a call, so that a document's pages do not
    // each start a worker and open it anew.
    void keepReady(Role role, int count);

    struct Return {
        void operator()(PdfWorkerProcess *worker) const;
    };
    // A worker lent for a call; it returns to the pool when the lease goes.
    using Lease = std::unique_ptr<PdfWorkerProcess, Return>;
    // A worker of `role` with `document` open, or a fresh one; null with the
    // reason in `error` when none can be started or the pool has shut down.
    Lease take(Role role, quint64 document, QString *error);
    // `document` is gone: the free workers that served it end.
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
    // Why no PDF can be read safely on this system: the reason a worker gave
    // for having no sandbox (starting with WorkerProtocol::noSandboxMark),
    // once one has; none until then.
    std::optional<QString> sandboxRefused() const;

    // How often idle workers are looked at, and the processor time one may
    // spend while idle before it is killed (a waiting worker spends none).
    static constexpr int idleCheckMs = 1000;
    static constexpr qint64 idleSpinMs = 300;
    // Workers in place of those taken start once no call has been in flight
    // for this long: started beside the read that took one, on a busy or a
    // one-processor machine, a worker's start would take that read's time.
    // A read asks for its pages with no such pause between them, and a
    // statement read after another still finds a fresh worker ready.
    static constexpr int refillQuietMs = 10;

private:
    // Tests end the worker they mean through it, although workers pass from
    // document to document (tests/Platform/PdfWorkerPoolTestAccess.h).
    friend class PdfWorkerPoolTestAccess;

    using Idle = std::deque<std::unique_ptr<PdfWorkerProcess>>;
    using Ending = std::vector<std::unique_ptr<PdfWorkerProcess>>;

    PdfWorkerPool();
    // Sends `signal` to a worker lent out now for a call on `document`, as a
    // crash would come to it; false when none is.
    bool signalWorkerServing(quint64 document, int signal);
    // Kills idle workers that spend processor time, every idleCheckMs.
    [[noreturn]] void watchIdle();
    // Refills each role a refill is due for, once no call has been in flight
    // for refillQuietMs.
    [[noreturn]] void refillWhenQuiet();
    // Notes, under the lock, that `role` may lack fresh workers.
    void refillLater(Role role);
    bool refillDue() const { return m_refillDue[0] || m_refillDue[1]; }
    // The free worker for a call on `document`, or end.
    Idle::iterator usable(Role role, quint64 document);
    // How many free workers of `role` hold no document.
    int freshCount(Role role) const;
    void give(PdfWorkerProcess *worker);
    // Kills and reaps `workers` on a launching thread, as waiting for a
    // process to end takes milliseconds that closing a document or ending a
    // call should not.
    void endLater(Ending &&workers);
    // Notes whether a worker started, and why not, under the lock.
    void noteStart(bool started, const QString &error);
    // Starts a worker now on a launching thread (see .cpp).
    std::unique_ptr<PdfWorkerProcess> start(Role role, QString *error);
    // Forks or starts a worker of `program`, on a launching thread.
    std::unique_ptr<PdfWorkerProcess> launch(const QByteArray &program, Role role, QString *error);
    // The template of `program` when its workers are forked, started first
    // if need be; null when they are started anew.
    std::shared_ptr<WorkerTemplate> templateOf(const QByteArray &program);
    // Starts workers in the background, one after another, until `role` has
    // its count.
    void refill(Role role, std::unique_lock<std::mutex> &lock);
    int &ready(Role role) { return m_ready[int(role)]; }
    int &starting(Role role) { return m_starting[int(role)]; }
    int &waiting(Role role) { return m_waiting[int(role)]; }
    Idle &idle(Role role) { return m_idle[int(role)]; }
    int countOf(Role role) const;

    mutable std::mutex m_mutex;
    std::condition_variable m_started; // a worker started in the background is free
    std::condition_variable m_quiet;   // a refill came due
    bool m_refillDue[2] = {false, false};
    std::chrono::steady_clock::time_point m_lastCall; // when a call last began or ended
    QByteArray m_program;
    Launch m_launch = Launch::forked;
    // The template, apart from the pool's lock as it takes a worker's time to
    // start; none until it is needed, and none for good once it could not
    // start (workers are then started anew).
    std::mutex m_templateMutex;
    std::shared_ptr<WorkerTemplate> m_template;
    QByteArray m_templateProgram; // whose workers are forked
    bool m_templateRefused = false;
    bool m_shutDown = false;
    std::optional<QString> m_sandboxRefused;
    int m_ready[2] = {1, 1};
    int m_starting[2] = {0, 0};
    int m_waiting[2] = {0, 0}; // calls waiting for a worker that is starting
    Idle m_idle[2];            // most recently used last
    struct Lent {
        const PdfWorkerProcess *worker;
        quint64 document; // whose call it serves
    };
    std::map<pid_t, Lent> m_busy;
    std::atomic<int> m_ending = 0; // workers handed to endLater, not yet reaped
};

} // namespace tamberlode
