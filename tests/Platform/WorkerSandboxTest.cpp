#include "Platform/PdfWorker/WorkerSandbox.h"
#include "tests/TestRegistry.h"
#include "tests/support/DescriptorMessage.h"
#include "tests/support/RawPdf.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tamberlode::testing;

namespace {

// The answer of a probe the sandbox ended (SIGSYS) before it could say anything.
const QByteArray killed = "killed";

const QString fontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// A memfd holding `bytes`, sealed against any change when `sealed`, as the
// application hands a document to a worker.
int memoryFile(const QByteArray &bytes, bool sealed) {
    const int descriptor = memfd_create("handed", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (descriptor < 0 ||
        write(descriptor, bytes.constData(), size_t(bytes.size())) != bytes.size())
        return -1;
    if (sealed && fcntl(descriptor, F_ADD_SEALS,
                        F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
        return -1;
    return descriptor;
}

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

} // namespace

// Each case runs the probe program, which enters the worker sandbox and then
// tries one thing, answering over a socket pair as a worker answers the
// application.
class WorkerSandboxTest : public QObject {
    Q_OBJECT

private slots:
    void confinesTheWorker_data() {
        QTest::addColumn<QByteArray>("action");
        QTest::addColumn<QByteArray>("handed"); // put in a memfd sent to it; empty: none
        QTest::addColumn<bool>("sealed");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("handedAfter");

        // What fontconfig tries when it writes a cache fails softly; the
        // rest ends the worker.
        const QByteArray refused = "refused: Operation not permitted";
        for (const char *action : {"openForWriting", "openCreating", "openTruncating", "unlink",
                                   "rename", "mkdir", "chmod"})
            QTest::newRow(action) << QByteArray(action) << QByteArray() << false << refused
                                  << QByteArray();
        for (const char *action : {"truncate", "symlink", "socket", "socketpair", "fork", "execve",
                                   "setOwner", "setSignal", "setAsync", "setLease"})
            QTest::newRow(action) << QByteArray(action) << QByteArray() << false << killed
                                  << QByteArray();
        QTest::newRow("ftruncate of a handed memfd")
            << QByteArray("ftruncateReceived") << QByteArray("ping") << false << killed
            << QByteArray("ping");
        // Files beyond the fonts, and other processes, are out of sight.
        const QByteArray unseen = "refused: Permission denied";
        QTest::newRow("parent's memory")
            << QByteArray("readParentMemory") << QByteArray() << false << unseen << QByteArray();
        QTest::newRow("file in the home folder")
            << QByteArray("readHomeFile") << QByteArray() << false << unseen << QByteArray();

        QTest::newRow("thread") << QByteArray("thread") << QByteArray() << false << QByteArray("ok")
                                << QByteArray();
        QTest::newRow("shared memory written")
            << QByteArray("writeReceivedMapping") << QByteArray("ping") << false
            << QByteArray("ok ping") << QByteArray("pong");
        RawPage page;
        page.content = textAt(72, 700, "Closing 42.00", 24);
        const QByteArray pdf = rawPdf({page});
        QTest::newRow("pdf read and drawn")
            << QByteArray("readPdf") << pdf << true << QByteArray("ok 1 Closing42.00 inked") << pdf;
        QTest::newRow("font found, its cache not written")
            << QByteArray("findFont") << QByteArray() << false
            << QByteArray("ok fonts/LiberationSans-Regular.ttf") << QByteArray();
        QTest::newRow("memory limit") << QByteArray("exhaustMemory") << QByteArray() << false
                                      << QByteArray("refused within the budget") << QByteArray();
    }

    void confinesTheWorker() {
        QFETCH(QByteArray, action);
        QFETCH(QByteArray, handed);
        QFETCH(bool, sealed);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, handedAfter);
        if (action == "exhaustMemory" && !tamberlode::workerMemoryLimited)
            QSKIP("The ThreadSanitizer build runs its workers without the memory limit.");

        // The folder holds a file to be written, and a font fontconfig has
        // not cached yet, so that it tries to write its cache beside it.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile kept(folder.filePath("kept"));
        QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write("kept") == 4);
        kept.close();
        QVERIFY(QDir(folder.path()).mkpath("fonts") && QDir(folder.path()).mkpath("cache"));
        QVERIFY(QFile::copy(fontFile, folder.filePath("fonts/LiberationSans-Regular.ttf")));
        QFile config(folder.filePath("fonts.conf"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QString("<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>%1/fonts</dir>\n"
                             "<cachedir>%1/cache</cachedir>\n</fontconfig>\n")
                         .arg(folder.path())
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
        probe.setProcessEnvironment(environment);
        probe.start(TAMBERLODE_SANDBOX_PROBE,
                    {QString(action), QString::number(pair[1]), folder.path()});
        const bool started = probe.waitForStarted(10000);
        close(pair[1]);
        QVERIFY2(started, qPrintable(probe.errorString()));

        int descriptor = -1;
        if (!handed.isEmpty()) {
            descriptor = memoryFile(handed, sealed);
            QVERIFY2(descriptor >= 0, strerror(errno));
            QVERIFY2(sendDescriptor(pair[0], descriptor), strerror(errno));
        }
        QVERIFY(probe.waitForFinished(60000));
        const QByteArray errors = probe.readAllStandardError();
        if (answer == killed)
            QVERIFY2(probe.exitStatus() == QProcess::CrashExit && probe.exitCode() == SIGSYS,
                     errors.constData());
        else
            QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0,
                     errors.constData());

        char reply[4096];
        const ssize_t length = recv(pair[0], reply, sizeof(reply), MSG_DONTWAIT);
        close(pair[0]);
        QCOMPARE(QByteArray(reply, std::max<ssize_t>(length, 0)), answer == killed ? "" : answer);
        if (descriptor >= 0) {
            QCOMPARE(contents(descriptor), handedAfter);
            close(descriptor);
        }
        QCOMPARE(snapshot(folder.path()), before);
    }
};

TAMBERLODE_TEST(WorkerSandboxTest)
#include "WorkerSandboxTest.moc"
