#include "Platform/PdfWorkerPool.h"

#include "Platform/PdfChannel/WorkerProtocol.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>
#include <utility>

namespace tamberlode {

namespace {

Q_LOGGING_CATEGORY(poolLog, "tamberlode.worker", QtInfoMsg)

// Runs each task at once on a thread that lives as long as the process: a
// thread waiting for work, or a new one when none is. A worker asks to be
// killed when the thread that started it ends (PR_SET_PDEATHSIG follows the
// thread, not the process), so every worker is started here rather than on a
// pool thread that may end while it runs.
class Launcher {
public:
    void post(std::function<void()> task) {
        const std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
        if (qsizetype(m_tasks.size()) > m_waiting)
            std::thread([this] { run(); }).detach();
        else
            m_wake.notify_one();
    }

private:
    [[noreturn]] void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            while (m_tasks.empty()) {
                ++m_waiting;
                m_wake.wait(lock);
                --m_waiting;
            }
            std::function<void()> task = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            task();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    qsizetype m_waiting = 0; // threads waiting for a task
};

Launcher &launcher() {
    // Never destroyed: its threads run until the process ends.
    static Launcher *const instance = new Launcher;
    return *instance;
}

QByteArray besideExecutable() {
    const QFileInfo executable(QStringLiteral("/proc/self/exe"));
    return QFileInfo(executable.symLinkTarget())
        .dir()
        .filePath(QStringLiteral("tamberlode-pdf-worker"))
        .toLocal8Bit();
}

} // namespace

PdfWorkerPool &PdfWorkerPool::instance() {
    // Never destroyed, so that no worker is waited for as the process ends.
    static PdfWorkerPool *const pool = new PdfWorkerPool;
    return *pool;
}

PdfWorkerPool::PdfWorkerPool() : m_program(besideExecutable()), m_templateProgram(m_program) {
    // Never joined: the pool lives as long as the process.
    std::thread([this] { watchIdle(); }).detach();
    std::thread([this] { refillWhenQuiet(); }).detach();
}

void PdfWorkerPool::refillWhenQuiet() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_quiet.wait(lock, [this] { return refillDue(); });
        for (;;) {
            const auto now = std::chrono::steady_clock::now();
            const auto quietFrom = m_lastCall + std::chrono::milliseconds(refillQuietMs);
            if (m_busy.empty() && now >= quietFrom)
                break;
            // A call in flight is looked at again once it could have ended:
            // its end wakes nothing, as a read ends one for every page.
            const auto busyFrom = now + std::chrono::milliseconds(refillQuietMs);
            m_quiet.wait_until(lock, m_busy.empty() ? quietFrom : std::max(quietFrom, busyFrom));
        }
        for (const Role role : {Role::reading, Role::drawing}) {
            if (std::exchange(m_refillDue[int(role)], false))
                refill(role, lock);
        }
    }
}

void PdfWorkerPool::refillLater(Role role) {
    if (!std::exchange(m_refillDue[int(role)], true))
        m_quiet.notify_one();
}

void PdfWorkerPool::watchIdle() {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(idleCheckMs));
        std::vector<std::unique_ptr<PdfWorkerProcess>> ending;
        std::unique_lock lock(m_mutex);
        for (const Role role : {Role::reading, Role::drawing}) {
            Idle &available = idle(role);
            const size_t before = available.size();
            for (auto worker = available.begin(); worker != available.end();) {
                const qint64 spent = (*worker)->processorTimeMs();
                // Counted from the first look after it became idle, not
                // between two looks: on a busy machine a spinning worker may
                // get less than idleSpinMs of a processor in any one second.
                // Not when it became idle: that would read its processor time
                // for every page a statement's read hands back.
                const qint64 since = (*worker)->idleProcessorMs.value_or(spent);
                (*worker)->idleProcessorMs = since;
                if (spent - since <= idleSpinMs) {
                    ++worker;
                    continue;
                }
                qCWarning(poolLog).nospace()
                    << "killed PDF worker " << (*worker)->processId() << ": it spent "
                    << spent - since << " ms of processor time while idle";
                ending.push_back(std::move(*worker));
                worker = available.erase(worker);
            }
            if (available.size() < before)
                refillLater(role);
        }
        lock.unlock();
    }
}

void PdfWorkerPool::setProgram(const QString &path, Launch launch) {
    std::vector<std::unique_ptr<PdfWorkerProcess>> ending;
    std::shared_ptr<WorkerTemplate> template_;
    const std::scoped_lock lock(m_mutex, m_templateMutex);
    m_program = path.toLocal8Bit();
    m_launch = launch;
    m_templateProgram = launch == Launch::forked ? m_program : QByteArray();
    m_templateRefused = false;
    template_ = std::exchange(m_template, nullptr);
    // The workers free now run the program before; they end as this returns.
    for (Idle &available : m_idle) {
        std::move(available.begin(), available.end(), std::back_inserter(ending));
        available.clear();
    }
}

QString PdfWorkerPool::program() const {
    const std::lock_guard lock(m_mutex);
    return QString::fromLocal8Bit(m_program);
}

PdfWorkerPool::Launch PdfWorkerPool::launch() const {
    const std::lock_guard lock(m_mutex);
    return m_launch;
}

std::shared_ptr<WorkerTemplate> PdfWorkerPool::templateOf(const QByteArray &program) {
    const std::lock_guard lock(m_templateMutex);
    if (program != m_templateProgram || m_templateRefused)
        return nullptr;
    if (!m_template) {
        QString why;
        m_template = WorkerTemplate::start(program, &why);
        if (!m_template) {
            m_templateRefused = true;
            qCInfo(poolLog).noquote() << "PDF workers are started each anew:" << why;
        }
    }
    return m_template;
}

std::unique_ptr<PdfWorkerProcess> PdfWorkerPool::launch(const QByteArray &program, Role role,
                                                        QString *error) {
    if (const std::shared_ptr<WorkerTemplate> parent = templateOf(program)) {
        std::unique_ptr<PdfWorkerProcess> worker = PdfWorkerProcess::fork(*parent, role, error);
        if (worker || parent->isAlive())
            return worker;
        // The template has ended: this worker is started anew, and the next
        // is forked off a new template.
        qCWarning(poolLog).noquote() << "the PDF workers' template ended:" << *error;
        const std::lock_guard lock(m_templateMutex);
        if (m_template == parent)
            m_template.reset();
    }
    return PdfWorkerProcess::start(program, role, error);
}

void PdfWorkerPool::keepReady(Role role, int count) {
    std::unique_lock lock(m_mutex);
    ready(role) = std::max(0, count);
    refill(role, lock);
}

int PdfWorkerPool::countOf(Role role) const {
    return int(m_idle[int(role)].size()) +
           int(std::count_if(m_busy.begin(), m_busy.end(), [role](const auto &busy) {
               return busy.second.worker->role() == role;
           }));
}

int PdfWorkerPool::freshCount(Role role) const {
    const auto &available = m_idle[int(role)];
    return int(std::count_if(available.begin(), available.end(),
                             [](const auto &worker) { return worker->document == 0; }));
}

PdfWorkerPool::Idle::iterator PdfWorkerPool::usable(Role role, quint64 document) {
    // Its own worker if it is free, else a fresh one; never one that served
    // another document.
    Idle &available = idle(role);
    const auto holding = [&](quint64 open) {
        return std::find_if(available.begin(), available.end(),
                            [open](const auto &worker) { return worker->document == open; });
    };
    const auto own = holding(document);
    return own != available.end() ? own : holding(0);
}

void PdfWorkerPool::refill(Role role, std::unique_lock<std::mutex> &) {
    // One at a time, each once the one before is ready, so that starting them
    // all at launch does not take every processor from the application's own
    // start, and the first is ready soonest.
    if (m_shutDown || starting(role) > 0 || freshCount(role) >= ready(role))
        return;
    ++starting(role);
    launcher().post([this, role, program = m_program] {
        QString error;
        std::unique_ptr<PdfWorkerProcess> worker = launch(program, role, &error);
        std::unique_lock lock(m_mutex);
        --starting(role);
        const bool started = worker != nullptr;
        noteStart(started, error);
        // One of a program set aside meanwhile ends, and one of the program
        // now takes its place, also where that one failed to start: a count
        // asked for while it started would be lost otherwise.
        if (worker && !m_shutDown && program == m_program)
            idle(role).push_front(std::move(worker));
        if (!m_shutDown && (started || program != m_program))
            refillLater(role);
        lock.unlock();
        m_started.notify_all();
        // A worker that came too late ends here, outside the lock.
    });
}

std::unique_ptr<PdfWorkerProcess> PdfWorkerPool::start(Role role, QString *error) {
    std::promise<std::unique_ptr<PdfWorkerProcess>> started;
    std::future<std::unique_ptr<PdfWorkerProcess>> result = started.get_future();
    launcher().post([&, program = this->program().toLocal8Bit()] {
        started.set_value(launch(program, role, error));
    });
    return result.get();
}

PdfWorkerPool::Lease PdfWorkerPool::take(Role role, quint64 document, QString *error) {
    std::unique_lock lock(m_mutex);
    if (m_shutDown) {
        *error = QStringLiteral("the application is quitting");
        return nullptr;
    }
    // A worker already starting comes sooner than one started now, so as many
    // calls wait for one as are starting: the first read after launch waits
    // for the first worker; the calls beside it start their own.
    if (usable(role, document) == idle(role).end() && waiting(role) < starting(role)) {
        ++waiting(role);
        m_started.wait(lock, [&] {
            return m_shutDown || usable(role, document) != idle(role).end() || starting(role) == 0;
        });
        --waiting(role);
    }
    if (m_shutDown) {
        *error = QStringLiteral("the application is quitting");
        return nullptr;
    }
    std::unique_ptr<PdfWorkerProcess> worker;
    if (const auto chosen = usable(role, document); chosen != idle(role).end()) {
        worker = std::move(*chosen);
        idle(role).erase(chosen);
        // Another takes a fresh one's place, once the calls are done.
        refillLater(role);
    } else {
        lock.unlock();
        worker = start(role, error);
        lock.lock();
        noteStart(worker != nullptr, *error);
        if (!worker)
            return nullptr;
        if (m_shutDown) {
            lock.unlock();
            *error = QStringLiteral("the application is quitting");
            return nullptr;
        }
    }
    m_busy[worker->processId()] = {worker.get(), document};
    m_lastCall = std::chrono::steady_clock::now();
    return Lease(worker.release());
}

void PdfWorkerPool::Return::operator()(PdfWorkerProcess *worker) const {
    PdfWorkerPool::instance().give(worker);
}

void PdfWorkerPool::give(PdfWorkerProcess *lent) {
    std::unique_ptr<PdfWorkerProcess> worker(lent);
    const Role role = worker->role();
    Ending ending;
    std::unique_lock lock(m_mutex);
    m_busy.erase(worker->processId());
    m_lastCall = std::chrono::steady_clock::now();
    if (worker->isAlive() && !m_shutDown) {
        worker->idleProcessorMs.reset();
        idle(role).push_back(std::move(worker));
        // Of the workers that hold a document, as many as are kept ready
        // stay, those used last: a document read again soon finds its own.
        Idle &available = idle(role);
        for (int holding = int(available.size()) - freshCount(role); holding > ready(role);
             --holding) {
            const auto oldest = std::find_if(available.begin(), available.end(),
                                             [](const auto &kept) { return kept->document != 0; });
            ending.push_back(std::move(*oldest));
            available.erase(oldest);
        }
    } else {
        ending.push_back(std::move(worker));
    }
    refillLater(role);
    lock.unlock();
    // A worker not kept is no longer in the lists, so nothing else signals
    // its process id.
    endLater(std::move(ending));
}

void PdfWorkerPool::endLater(Ending &&workers) {
    if (workers.empty())
        return;
    const int count = int(workers.size());
    m_ending += count;
    auto held = std::make_shared<Ending>(std::move(workers));
    launcher().post([this, held, count] {
        held->clear();
        m_ending -= count;
    });
}

void PdfWorkerPool::closeDocument(quint64 document) {
    // A worker serves one document, so that one a file took over sees no
    // other: its workers end with it, and fresh ones take their place.
    Ending ending;
    std::unique_lock lock(m_mutex);
    for (const Role role : {Role::reading, Role::drawing}) {
        Idle &available = idle(role);
        for (auto worker = available.begin(); worker != available.end();) {
            if ((*worker)->document == document) {
                ending.push_back(std::move(*worker));
                worker = available.erase(worker);
            } else {
                ++worker;
            }
        }
    }
    lock.unlock();
    endLater(std::move(ending));
}

void PdfWorkerPool::shutdown() {
    std::vector<std::unique_ptr<PdfWorkerProcess>> ending;
    {
        const std::lock_guard lock(m_mutex);
        m_shutDown = true;
        // The one lent it may have reaped it already; its pidfd says so.
        for (const auto &busy : m_busy)
            busy.second.worker->signal(SIGKILL);
        for (Idle &available : m_idle)
            for (std::unique_ptr<PdfWorkerProcess> &worker : available)
                ending.push_back(std::move(worker));
        for (Idle &available : m_idle)
            available.clear();
    }
    m_started.notify_all();
    const std::lock_guard lock(m_templateMutex);
    m_templateRefused = true;
    m_template.reset();
}

QList<qint64> PdfWorkerPool::busyProcessIds() const {
    const std::lock_guard lock(m_mutex);
    QList<qint64> ids;
    for (const auto &busy : m_busy)
        ids.append(busy.first);
    return ids;
}

QList<quint64> PdfWorkerPool::busyDocuments() const {
    const std::lock_guard lock(m_mutex);
    QList<quint64> documents;
    for (const auto &busy : m_busy)
        documents.append(busy.second.document);
    return documents;
}

bool PdfWorkerPool::signalWorkerServing(quint64 document, int signal) {
    // Under the lock, so that the worker is still lent for that document.
    const std::lock_guard lock(m_mutex);
    const auto serving = std::find_if(m_busy.begin(), m_busy.end(), [document](const auto &busy) {
        return busy.second.document == document;
    });
    if (serving == m_busy.end())
        return false;
    if (!serving->second.worker->signal(signal)) {
        qWarning("cannot signal PDF worker %d: %s", int(serving->first),
                 qPrintable(qt_error_string(errno)));
        return false;
    }
    return true;
}

void PdfWorkerPool::noteStart(bool started, const QString &error) {
    if (started)
        m_sandboxRefused.reset();
    else if (error.startsWith(QLatin1String(WorkerProtocol::noSandboxMark)))
        m_sandboxRefused = error;
}

std::optional<QString> PdfWorkerPool::sandboxRefused() const {
    const std::lock_guard lock(m_mutex);
    return m_sandboxRefused;
}

int PdfWorkerPool::processCount() const {
    const std::lock_guard lock(m_mutex);
    return countOf(Role::reading) + countOf(Role::drawing);
}

} // namespace tamberlode
