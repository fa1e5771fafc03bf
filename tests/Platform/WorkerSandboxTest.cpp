#include "Platform/Sandbox/WorkerSandbox.h"
#include "Platform/PdfBytes.h"
#include "Platform/PdfDocument.h"
#include "Platform/PdfWorkerPool.h"
#include "TamberlodeKit/reading/TextLayer.h"
#include "tests/Platform/EndlessDrawing.h"
#include "tests/Platform/PdfWorkerPoolTestAccess.h"
#include "tests/TestRegistry.h"
#include "tests/support/DescriptorMessage.h"
#include "tests/support/RawPdf.h"

#include <QDirIterator>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tamberlode;
using namespace tamberlode::testing;

namespace {

// What confines the files of the probe: Landlock; Landlock in two layers, as
// for a worker forked off the template; the namespaces that do where the
// kernel has no Landlock; or nothing, where the system refuses namespaces
// too, before the probe has entered one, or after it entered a user
// namespace (it cannot fork).
enum class Files { landlock, forked, namespaces, neither, forkRefused };

// The answer of a probe the sandbox ended (SIGSYS) before it could say anything.
const QByteArray killed = "killed";
const QByteArray aborted = "aborted";
// Finds a font, as findFont, with a font folder out of the probe's reach
// named in fontconfig's configuration too.
const char *const fontBesideAFolderOutOfReach = "findFontBesideAFolderOutOfReach";

const QString fontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// How the application hands memory to a worker: a document's bytes, or
// memory for the worker to draw into.
enum class Handed { document, pixels };

// Memory holding `bytes`, made as the application makes what it hands over.
struct HandedMemory {
    std::shared_ptr<const PdfBytes> document;
    std::optional<SharedMemory> pixels;

    HandedMemory(const QByteArray &bytes, Handed as, QString *error) {
        if (as == Handed::document) {
            document = PdfBytes::copy(bytes, error);
            return;
        }
        pixels = SharedMemory::writable(bytes.size(), error);
        if (pixels &&
            pwrite(pixels->fd(), bytes.constData(), size_t(bytes.size()), 0) != bytes.size())
            pixels.reset();
    }
    // -1 when it could not be made.
    int fd() const { return document ? document->memory().fd() : pixels ? pixels->fd() : -1; }
};

QByteArray contents(int descriptor) {
    QByteArray bytes(qsizetype(lseek(descriptor, 0, SEEK_END)), '\0');
    if (pread(descriptor, bytes.data(), size_t(bytes.size()), 0) != bytes.size())
        return "unreadable";
    return bytes;
}

// What the folder holds, to the permissions and the bytes.
QStringList snapshot(const QString &folder) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QFile file(info.filePath());
        const QByteArray bytes =
            info.isFile() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        entries << QString("%1 %2 %3")
                       .arg(info.filePath())
                       .arg(int(info.permissions()))
                       .arg(QString::fromLatin1(bytes.toHex()).left(64));
    }
    entries.sort();
    return entries;
}

// Why this system refuses an unprivileged user the namespaces the worker
// confines its files with where the kernel has no Landlock (asked of
// unshare(1), as the worker's own answer is what is tested); empty when it
// does not.
QString namespacesRefused() {
    static const QString refused = [] {
        QProcess unshare;
        unshare.start("unshare",
                      {"--user", "--map-root-user", "--mount", "--net", "--pid", "--fork", "true"});
        if (!unshare.waitForFinished(60000))
            return "unshare: " + unshare.errorString();
        if (unshare.exitStatus() != QProcess::NormalExit || unshare.exitCode() != 0)
            return QString::fromLocal8Bit(unshare.readAllStandardError()).trimmed();
        return QString();
    }();
    return refused;
}

// A line of /proc/PID/status after its name, empty when the process is gone.
QByteArray statusOf(qint64 process, const QByteArray &name) {
    QFile status(QString("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed();
    return {};
}

QList<qint64> childrenOf(qint64 parent) {
    QList<qint64> children;
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool isProcess = false;
        const qint64 process = entry.toLongLong(&isProcess);
        if (isProcess && statusOf(process, "PPid") == QByteArray::number(parent))
            children << process;
    }
    return children;
}

// The worker that the process the pool started waits for as process 1 of a
// PID namespace of its own; 0 when there is none.
qint64 workerInItsNamespace(qint64 started) {
    const QList<qint64> children = childrenOf(started);
    if (children.size() != 1 || !statusOf(children[0], "NSpid").endsWith("\t1"))
        return 0;
    return children[0];
}

bool running(qint64 process) {
    const QByteArray state = statusOf(process, "State");
    return !state.isEmpty() && !state.startsWith('Z');
}

} // namespace

// Each case runs the probe program, which enters the worker sandbox and then
// tries one thing, answering over a socket pair as a worker answers the
// application.
class WorkerSandboxTest : public QObject {
    Q_OBJECT

private slots:
    void confinesTheWorker_data() {
        QTest::addColumn<int>("files"); // a Files
        QTest::addColumn<QByteArray>("action");
        QTest::addColumn<QByteArray>("handed"); // sent to it in memory; empty: none
        QTest::addColumn<int>("handedAs");      // a Handed
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("handedAfter");

        RawPage page;
        page.content = textAt(72, 700, "Closing 42.00", 24);
        const QByteArray pdf = rawPdf({page});
        // Every case under Landlock, again in a worker forked off the
        // template, and again under the namespaces that confine the files
        // where the kernel has no Landlock.
        for (const Files files : {Files::landlock, Files::forked, Files::namespaces}) {
            const auto row = [files](const char *name) -> QTestData & {
                return QTest::addRow("%s%s",
                                     files == Files::namespaces ? "namespaces: "
                                     : files == Files::forked   ? "forked: "
                                                                : "",
                                     name)
                       << int(files);
            };
            // What fontconfig tries when it writes a cache fails softly; the
            // rest ends the worker.
            const QByteArray refused = "refused: Operation not permitted";
            for (const char *action : {"openForWriting", "openCreating", "openTruncating", "unlink",
                                       "rename", "mkdir", "chmod"})
                row(action) << QByteArray(action) << QByteArray() << 0 << refused << QByteArray();
            for (const char *action :
                 {"truncate", "symlink", "socket", "socketpair", "fork", "execve", "setOwner",
                  "setSignal", "setAsync", "setLease", "signalParent", "sendOutOfBand", "thread"})
                row(action) << QByteArray(action) << QByteArray() << 0 << killed << QByteArray();
            // Told apart from a worker whose memory ran out, also as
            // process 1 of its namespace.
            for (const char *action : {"abort", "abortAfterRefusedAllocation"})
                row(action) << QByteArray(action) << QByteArray() << 0 << aborted << QByteArray();
            const int pixels = int(Handed::pixels), document = int(Handed::document);
            row("ftruncate of a handed memfd")
                << QByteArray("ftruncateReceived") << QByteArray("ping") << pixels << killed
                << QByteArray("ping");
            // A document's bytes are sealed: no worker can change them under
            // another that reads them, nor under the application.
            row("document written")
                << QByteArray("writeReceived") << pdf << document << refused << pdf;
            row("document mapped writable")
                << QByteArray("writeReceivedMapping") << pdf << document << refused << pdf;
            // Files beyond the fonts, and other processes, are out of sight:
            // refused by Landlock, not there at all in the namespaces.
            const QByteArray unseen = files == Files::namespaces
                                          ? "refused: No such file or directory"
                                          : "refused: Permission denied";
            row("parent's memory")
                << QByteArray("readParentMemory") << QByteArray() << 0 << unseen << QByteArray();
            row("file in the home folder")
                << QByteArray("readHomeFile") << QByteArray() << 0 << unseen << QByteArray();
            // Landlock (to ABI 7 at least) cannot refuse stat, access and
            // readlink: a path outside its rules is seen there, though not
            // opened. The namespaces have nothing there to see.
            row("stat of a file in the home folder")
                << QByteArray("statHomeFile") << QByteArray() << 0
                << (files == Files::namespaces ? unseen : QByteArray("ok")) << QByteArray();
            // Outside the temporary folder too, which the home folder is in.
            row("system file") << QByteArray("readSystemFile") << QByteArray() << 0 << unseen
                               << QByteArray();

            row("shared memory written") << QByteArray("writeReceivedMapping") << QByteArray("ping")
                                         << pixels << QByteArray("ok ping") << QByteArray("pong");
            row("pdf read and drawn") << QByteArray("readPdf") << pdf << document
                                      << QByteArray("ok 1 Closing42.00 inked") << pdf;
            row("font found, its cache not written")
                << QByteArray("findFont") << QByteArray() << 0
                << QByteArray("ok fonts/LiberationSans-Regular.ttf") << QByteArray();
            row("font found beside a font folder out of reach")
                << QByteArray(fontBesideAFolderOutOfReach) << QByteArray() << 0
                << QByteArray("ok fonts/LiberationSans-Regular.ttf") << QByteArray();
            row("memory limit") << QByteArray("exhaustMemory") << QByteArray() << 0
                                << QByteArray("refused within the budget") << QByteArray();
        }
        // Where namespaces are refused too, the files are the user's to read,
        // and the rest holds.
        QTest::newRow("neither: file in the home folder")
            << int(Files::neither) << QByteArray("readHomeFile") << QByteArray() << 0
            << QByteArray("ok") << QByteArray();
        QTest::newRow("neither: setOwner") << int(Files::neither) << QByteArray("setOwner")
                                           << QByteArray() << 0 << killed << QByteArray();
        QTest::newRow("neither: pdf read and drawn")
            << int(Files::neither) << QByteArray("readPdf") << pdf << int(Handed::document)
            << QByteArray("ok 1 Closing42.00 inked") << pdf;
        // The capabilities of the user namespace it entered go with it.
        QTest::newRow("fork refused: capabilities")
            << int(Files::forkRefused) << QByteArray("capabilities") << QByteArray() << 0
            << QByteArray("ok 0000000000000000") << QByteArray();
    }

    void confinesTheWorker() {
        QFETCH(int, files);
        QFETCH(QByteArray, action);
        QFETCH(QByteArray, handed);
        QFETCH(int, handedAs);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, handedAfter);
        if (action == "exhaustMemory" && !tamberlode::workerMemoryLimited)
            QSKIP("The ThreadSanitizer build runs its workers without the memory limit.");
        if (Files(files) != Files::landlock && Files(files) != Files::forked &&
            !namespacesRefused().isEmpty())
            QSKIP(qPrintable("The system refuses user namespaces: " + namespacesRefused()));

        // The folder holds a file to be written, and a font fontconfig has
        // not cached yet, so that it tries to write its cache beside it.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile kept(folder.filePath("kept"));
        QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write("kept") == 4);
        kept.close();
        QVERIFY(QDir(folder.path()).mkpath("fonts") && QDir(folder.path()).mkpath("cache"));
        QVERIFY(QFile::copy(fontFile, folder.filePath("fonts/LiberationSans-Regular.ttf")));
        // A font folder in another user's private folder, which the probe
        // has no right to enter: root is given none over a folder of a user
        // its namespace does not know, anyone else none over a folder of mode 0.
        const bool outOfReach = action == fontBesideAFolderOutOfReach;
        const bool root = geteuid() == 0;
        const QByteArray privateFolder = QFile::encodeName(folder.filePath("private"));
        if (outOfReach) {
            QVERIFY(QDir(folder.path()).mkpath("private/fonts"));
            QVERIFY2(!root || chown(privateFolder.constData(), 12345, 12345) == 0, strerror(errno));
            QVERIFY2(chmod(privateFolder.constData(), root ? 0700 : 0) == 0, strerror(errno));
            action = "findFont";
        }
        // So that the temporary folder can be removed.
        const auto reopen = qScopeGuard([&] { chmod(privateFolder.constData(), 0700); });
        QFile config(folder.filePath("fonts.conf"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QString("<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>%1/fonts</dir>\n"
                             "%2<cachedir>%1/cache</cachedir>\n</fontconfig>\n")
                         .arg(folder.path(),
                              outOfReach
                                  ? QString("<dir>%1/private/fonts</dir>\n").arg(folder.path())
                                  : QString())
                         .toUtf8());
        config.close();
        const QStringList before = snapshot(folder.path());

        int pair[2];
        QVERIFY2(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0, strerror(errno));
        // The probe's end alone crosses exec.
        QVERIFY(fcntl(pair[1], F_SETFD, 0) == 0);

        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("FONTCONFIG_FILE", config.fileName());
        environment.insert("HOME", folder.path());
        // The memory case wants the refused allocation back, not a report.
        for (const char *sanitizer : {"ASAN_OPTIONS", "TSAN_OPTIONS"})
            environment.insert(sanitizer,
                               environment.value(sanitizer) + ":allocator_may_return_null=1");
        if (Files(files) == Files::forkRefused)
            environment.insert("SANDBOX_PROBE_REFUSE_FORK", "1");
        probe.setProcessEnvironment(environment);
        QStringList command = {TAMBERLODE_SANDBOX_PROBE, QString(action), QString::number(pair[1]),
                               folder.path()};
        if (Files(files) == Files::forked)
            command << "--forked";
        else if (Files(files) != Files::landlock)
            command << "--without-landlock";
        // To be refused namespaces, the probe runs in a user namespace of
        // the test's own in which no more may be made.
        const QString noMoreNamespaces =
            "echo 0 >/proc/sys/user/max_user_namespaces && exec \"$@\"";
        if (Files(files) == Files::neither)
            command = QStringList{"unshare",        "--user", "--map-root-user", "sh", "-c",
                                  noMoreNamespaces, "sh"} +
                      command;
        else if (outOfReach && root)
            command = QStringList{"unshare", "--user", "--map-root-user"} + command;
        probe.start(command.takeFirst(), command);
        const bool started = probe.waitForStarted(10000);
        close(pair[1]);
        QVERIFY2(started, qPrintable(probe.errorString()));

        std::optional<HandedMemory> memory;
        if (!handed.isEmpty()) {
            QString error;
            memory.emplace(handed, Handed(handedAs), &error);
            QVERIFY2(memory->fd() >= 0, qPrintable(error));
            QVERIFY2(sendDescriptor(pair[0], memory->fd()), strerror(errno));
        }
        QVERIFY(probe.waitForFinished(60000));
        const QByteArray errors = probe.readAllStandardError();
        // What confines the files is said at every start, unless it is Landlock.
        const auto noNamespaces = [](const QByteArray &reason) {
            return "sandbox: Landlock is left out on request and it may have no namespaces of "
                   "its own (" +
                   reason + "); it reads files as the user, with system calls filtered\n";
        };
        const QByteArray note =
            Files(files) == Files::landlock || Files(files) == Files::forked ? ""
            : Files(files) == Files::namespaces
                ? "sandbox: Landlock is left out on request; it sees only the files it needs, in "
                  "user, mount, PID and network namespaces of its own\n"
            : Files(files) == Files::neither
                ? noNamespaces("unshare: No space left on device")
                : noNamespaces("fork: Resource temporarily unavailable");
        // A folder out of reach is left out with the reason, and the rest holds.
        QByteArray notes = errors;
        if (outOfReach) {
            const QByteArray leftOut =
                "sandbox: out of reach, left out of the files it reads: " + privateFolder +
                "/fonts: ";
            const qsizetype at = notes.indexOf(leftOut);
            QVERIFY2(at >= 0, errors.constData());
            notes.remove(at, notes.indexOf('\n', at) + 1 - at);
        }
        QVERIFY2(note.isEmpty() ? !notes.contains("sandbox:") : notes.contains(note),
                 errors.constData());
        if (answer == killed || answer == aborted)
            QVERIFY2(probe.exitStatus() == QProcess::CrashExit &&
                         probe.exitCode() == (answer == killed ? SIGSYS : SIGABRT),
                     errors.constData());
        else
            QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0,
                     errors.constData());

        char reply[4096];
        const ssize_t length = recv(pair[0], reply, sizeof(reply), MSG_DONTWAIT);
        close(pair[0]);
        QCOMPARE(QByteArray(reply, std::max<ssize_t>(length, 0)),
                 answer == killed || answer == aborted ? "" : answer);
        if (memory)
            QCOMPARE(contents(memory->fd()), handedAfter);
        QCOMPARE(snapshot(folder.path()), before);
    }
};

// The worker program itself, started by the application's pool with its files
// confined by namespaces, as where the kernel has no Landlock. The pool's
// program is the same for the whole process, so this has a process of its
// own.
class NamespacedWorkerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!namespacesRefused().isEmpty())
            QSKIP(qPrintable("The system refuses user namespaces: " + namespacesRefused()));
        PdfWorkerPool &pool = PdfWorkerPool::instance();
        if (pool.processCount() != 0)
            QSKIP("Workers of the usual program run already; this test wants a process of its "
                  "own.");
        // The pool starts its program with the application's process id alone.
        QVERIFY(m_folder.isValid());
        QFile script(m_folder.filePath("worker-without-landlock"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexec '" + pool.program().toLocal8Bit() +
                     "' \"$@\" --without-landlock\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        pool.setProgram(script.fileName());
    }

    void readsAndDrawsAStatement() {
        const auto document = PdfDocument::fromData(
            rawPdf({RawPage{"0 0 612 792", {}, 0, textAt(72, 700, "Opening Balance 1,234.56")}}));
        QVERIFY(document);
        const PageText text = TextLayer::page(*document->page(0), 0);
        QCOMPARE(text.lines.size(), 1);
        QCOMPARE(text.lines[0].text(), QString("Opening Balance 1,234.56"));
        // Its font found by fontconfig and drawn.
        const QImage page = document->page(0)->render(72);
        QVERIFY(!page.isNull());
        int inked = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                inked += qGray(page.pixel(x, y)) < 128;
        QVERIFY(inked > 100);
        // Every worker is in a PID namespace of its own: the one that served,
        // and those the pool starts to stay warm, once they have started.
        const QList<qint64> started = childrenOf(QCoreApplication::applicationPid());
        QVERIFY(!started.isEmpty());
        for (const qint64 process : started)
            QTRY_VERIFY2(workerInItsNamespace(process) != 0 || !running(process),
                         qPrintable(QString::number(process)));
    }

    void killingTheProcessStartedEndsTheWorker() {
        EndlessDrawing drawing;
        QVERIFY(drawing.page);
        PdfWorkerPool &pool = PdfWorkerPool::instance();
        QTRY_VERIFY(!pool.busyProcessIds().isEmpty());
        const qint64 worker = workerInItsNamespace(pool.busyProcessIds().first());
        const bool wasRunning = running(worker);
        // As the deadline kills a worker.
        QVERIFY(PdfWorkerPoolTestAccess::signalWorkerServing(pool, pool.busyDocuments().first(),
                                                             SIGKILL));
        QVERIFY(wasRunning);
        QTRY_VERIFY(drawing.image.isFinished());
        QVERIFY(drawing.image.result().isNull());
        QTRY_VERIFY(!running(worker));
    }

private:
    QTemporaryDir m_folder;
};

TAMBERLODE_TEST(WorkerSandboxTest)
TAMBERLODE_TEST(NamespacedWorkerTest)
#include "WorkerSandboxTest.moc"
