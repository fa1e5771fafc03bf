#include "TamberlodeApp/shell/SingleInstance.h"
#include "tests/TestRegistry.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QtTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>
#include <optional>

using namespace tamberlode;

namespace {

// Sets an environment variable (or unsets it, given nothing) until destroyed.
struct Environment {
    const char *name;
    std::optional<QByteArray> saved;
    Environment(const char *name, std::optional<QByteArray> value) : name(name) {
        if (qEnvironmentVariableIsSet(name))
            saved = qgetenv(name);
        value ? qputenv(name, *value) : qunsetenv(name);
    }
    ~Environment() { saved ? qputenv(name, *saved) : qunsetenv(name); }
};

bool isPrivateFolder(const QString &path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// More files than one hand-over holds.
QList<QUrl> manyFiles() {
    QList<QUrl> files;
    const QString folder = "/data/" + QString(200, 'f') + "/";
    for (int i = 0; i < 10000; ++i)
        files.append(QUrl::fromLocalFile(folder + QString::number(i) + ".pdf"));
    return files;
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    QString socketPath() const { return folder.filePath("app.socket"); }

private slots:
    // Whoever may write to the socket's folder can take the socket's place
    // and receive the files of every later launch. With the runtime folder
    // unusable (Qt then names one in the shared temporary folder, made
    // beforehand by someone else) the socket goes to a folder of our own.
    void theSocketIsNeverInAFolderOthersCanWrite_data() {
        QTest::addColumn<bool>("runtimeSet");
        QTest::addColumn<bool>("foreign"); // the folders belong to another user
        QTest::newRow("runtime folder unset, open to all") << false << false;
        QTest::newRow("runtime folder open to all") << true << false;
        QTest::newRow("runtime folder unset, another user's") << false << true;
        QTest::newRow("runtime folder another user's") << true << true;
    }
    void theSocketIsNeverInAFolderOthersCanWrite() {
        QFETCH(bool, runtimeSet);
        QFETCH(bool, foreign);
        if (foreign && ::geteuid() != 0)
            QSKIP("Giving a folder to another user needs root");
        QTemporaryDir temporary;
        QTemporaryDir cache;
        const QString shared = temporary.filePath(
            "runtime-" + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name));
        const QString runtime = temporary.filePath("runtime");
        for (const QString &path : {shared, runtime}) {
            const QByteArray name = QFile::encodeName(path);
            QCOMPARE(::mkdir(name.constData(), 0700), 0);
            QCOMPARE(foreign ? ::chown(name.constData(), 65534, 65534)
                             : ::chmod(name.constData(), 0777),
                     0);
        }
        const Environment tmp("TMPDIR", QFile::encodeName(temporary.path()));
        const Environment xdg("XDG_RUNTIME_DIR", runtimeSet
                                                     ? std::optional(QFile::encodeName(runtime))
                                                     : std::nullopt);
        const Environment home("XDG_CACHE_HOME", QFile::encodeName(cache.path()));

        const QString path = SingleInstance::defaultSocketPath();
        QVERIFY2(path.startsWith(cache.path() + '/'), qPrintable(path));
        QVERIFY(path.endsWith("/example.kestrelwyn.Tamberlode.socket"));
        QVERIFY(isPrivateFolder(QFileInfo(path).path()));
    }

    // No private folder anywhere: the application runs alone and says so;
    // nothing is made in the working folder or the temporary folder.
    void withoutAPrivateFolderItRunsAlone() {
        QTemporaryDir temporary;
        QFile file(temporary.filePath("cache"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray shared = QFile::encodeName(temporary.filePath(
            "runtime-" + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name)));
        QCOMPARE(::mkdir(shared.constData(), 0777), 0);
        QCOMPARE(::chmod(shared.constData(), 0777), 0);
        const Environment tmp("TMPDIR", QFile::encodeName(temporary.path()));
        const Environment xdg("XDG_RUNTIME_DIR", std::nullopt);
        const Environment home("XDG_CACHE_HOME", QFile::encodeName(file.fileName()));
        QCOMPARE(SingleInstance::defaultSocketPath(), QString());

        const QStringList before = QDir::current().entryList(QDir::AllEntries | QDir::Hidden);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Running without a single instance"));
        QCOMPARE(SingleInstance(QString()).start({}), SingleInstance::Role::primary);
        QCOMPARE(QDir::current().entryList(QDir::AllEntries | QDir::Hidden), before);
        QCOMPARE(QDir(shared).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // More files than one hand-over holds: those that fit are handed over,
    // and the others counted, never dropped without a word.
    void aLongHandOverCountsWhatDidNotFit() {
        SingleInstance first(socketPath());
        QCOMPARE(first.start({}), SingleInstance::Role::primary);
        QSignalSpy handed(&first, &SingleInstance::filesHandedOver);
        const QList<QUrl> files = manyFiles();
        // The second launch waits for the first to read; here the first reads
        // on this thread.
        auto second = std::async(std::launch::async,
                                 [&] { return SingleInstance(socketPath()).start(files); });
        QTRY_COMPARE(handed.size(), 1);
        QCOMPARE(second.get(), SingleInstance::Role::handedOver);
        const auto taken = handed.at(0).at(0).value<QList<QUrl>>();
        const auto left = handed.at(0).at(1).value<qsizetype>();
        QVERIFY(!taken.isEmpty() && left > 0);
        QCOMPARE(taken, files.first(taken.size()));
        QCOMPARE(taken.size() + left, files.size());
    }

    void aSecondLaunchHandsItsFilesToTheFirst() {
        SingleInstance first(socketPath());
        QCOMPARE(first.start({}), SingleInstance::Role::primary);
        QSignalSpy handed(&first, &SingleInstance::filesHandedOver);

        SingleInstance second(socketPath());
        const QList<QUrl> files{QUrl::fromLocalFile("/data/march.pdf"),
                                QUrl::fromLocalFile("/data/a folder")};
        QCOMPARE(second.start(files), SingleInstance::Role::handedOver);
        QTRY_COMPARE(handed.size(), 1);
        QCOMPARE(handed.at(0).at(0).value<QList<QUrl>>(), files);

        // A launch without files still reaches the running one (to show it).
        QCOMPARE(SingleInstance(socketPath()).start({}), SingleInstance::Role::handedOver);
        QTRY_COMPARE(handed.size(), 2);
        QCOMPARE(handed.at(1).at(0).value<QList<QUrl>>(), QList<QUrl>{});
    }

    void onlyLocalFilesAreTaken() {
        SingleInstance first(socketPath());
        QCOMPARE(first.start({}), SingleInstance::Role::primary);
        QSignalSpy handed(&first, &SingleInstance::filesHandedOver);
        QLocalSocket client;
        client.connectToServer(socketPath());
        QVERIFY(client.waitForConnected(1000));
        client.write(
            "[\"https://bank.example/s.pdf\", \"file:///data/a.pdf\", 7, \"relative.pdf\"]");
        client.disconnectFromServer();
        QTRY_COMPARE(handed.size(), 1);
        QCOMPARE(handed.at(0).at(0).value<QList<QUrl>>(),
                 QList<QUrl>{QUrl::fromLocalFile("/data/a.pdf")});

        // Garbage hands nothing over.
        QLocalSocket garbage;
        garbage.connectToServer(socketPath());
        QVERIFY(garbage.waitForConnected(1000));
        garbage.write("not json");
        garbage.disconnectFromServer();
        QTest::qWait(50);
        QCOMPARE(handed.size(), 1);
    }

    void aStaleSocketIsReplaced() {
        // A crashed instance leaves a file behind that nobody answers on.
        QFile stale(socketPath());
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        SingleInstance next(socketPath());
        QCOMPARE(next.start({}), SingleInstance::Role::primary);
        QLocalSocket client;
        client.connectToServer(socketPath());
        QVERIFY(client.waitForConnected(1000));
    }

    // A running instance that takes nothing (busy, stuck), or a launch that
    // keeps the turn, is never replaced: a later launch tries again, then
    // gives up, and the socket stays the running instance's.
    void aRunningInstanceThatDoesNotAnswerKeepsItsSocket_data() {
        QTest::addColumn<bool>("holdTheTurn");
        QTest::newRow("an instance that does not read") << false;
        QTest::newRow("a launch that keeps the turn") << true;
    }
    void aRunningInstanceThatDoesNotAnswerKeepsItsSocket() {
        QFETCH(bool, holdTheTurn);
        QLocalServer busy; // never reads: this thread does not return to it
        QLockFile turn(socketPath() + ".lock");
        QList<QUrl> files;
        if (holdTheTurn) {
            // Between a launch finding no server and listening: no socket yet.
            QVERIFY(turn.tryLock(0));
        } else {
            QVERIFY(busy.listen(socketPath()));
            files = manyFiles(); // more than the socket holds unread
        }
        const auto inode = [&] {
            struct stat info {};
            return ::lstat(QFile::encodeName(socketPath()).constData(), &info) == 0
                       ? std::optional(info.st_ino)
                       : std::nullopt;
        };
        const std::optional<ino_t> before = inode();

        SingleInstance later(socketPath(), nullptr, std::chrono::milliseconds(200));
        QCOMPARE(later.start(files), SingleInstance::Role::noAnswer);
        QCOMPARE(inode(), before);
    }

    void theSocketIsTheUsersAlone() {
        SingleInstance first(socketPath());
        QCOMPARE(first.start({}), SingleInstance::Role::primary);
        QCOMPARE(QFileInfo(socketPath()).permissions() &
                     (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        QVERIFY(
            SingleInstance::defaultSocketPath().endsWith("/example.kestrelwyn.Tamberlode.socket"));
    }
};

TAMBERLODE_TEST(SingleInstanceTest)
#include "SingleInstanceTest.moc"
