/*
 * Calls writeExportFile on real files in temporary folders and checks both what it returns,
 * nullopt on success or the path with the system's reason, and what it leaves on disk. TinyFiles
 * makes a write fail for real by lowering the file size limit of the whole process, so a test has
 * to keep it alive just around that write.
 */
#include "TamberlodeApp/model/ExportWriting.h"
#include "tests/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

using namespace tamberlode;

namespace {

// The marker keeps a file that cannot be opened from passing as an empty one.
QByteArray contents(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void writeFile(const QString &path, const QByteArray &data) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Files may grow to a few bytes only, as on a full disk: a write past that
// fails with the system's "File too large" (and no signal).
struct TinyFiles {
    rlimit saved{};
    // Set by a member initializer, so the signal is ignored before the constructor body lowers the
    // limit; its default action would end the process.
    void (*savedHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    TinyFiles() {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // The soft limit drops to 4 bytes. The hard limit stays, because an ordinary process
        // cannot raise it again and the destructor has to restore the soft one.
        const rlimit tiny{4, saved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~TinyFiles() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedHandler);
    }
};

} // namespace

Q_DECLARE_METATYPE(WriteMode)

class ExportWritingTest : public QObject {
    Q_OBJECT

private slots:
    // "Replace" on a link planted in the export folder must not reach a file
    // outside it.
    void replaceTakesTheLinksPlaceNotItsTarget() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("out"));
        writeFile(dir.filePath("victim.txt"), "victim");
        const QString path = dir.filePath("out/S1.csv");
        // A relative target is resolved from the link's own folder, so from "out" it leads one
        // level up to victim.txt.
        QVERIFY(QFile::link("../victim.txt", path));
        QCOMPARE(writeExportFile(path, "Date,Amount\n", WriteMode::replace), std::nullopt);
        QCOMPARE(contents(dir.filePath("victim.txt")), QByteArray("victim"));
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(contents(path), QByteArray("Date,Amount\n"));
        // Hidden files and dangling links are listed too, so a leftover temporary file would show
        // up here.
        QCOMPARE(
            QDir(dir.filePath("out"))
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{"S1.csv"});
    }

    void aReplacedFileKeepsItsPermissions() {
        QTemporaryDir dir;
        const QString path = dir.filePath("S1.csv");
        writeFile(path, "old");
        // 0640 differs from the 0644 that a new file usually gets under a umask of 022, so
        // permissions that were not carried over would be noticed.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        QCOMPARE(writeExportFile(path, "new", WriteMode::replace), std::nullopt);
        QCOMPARE(contents(path), QByteArray("new"));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0640u);
    }

    void aFailedWriteGivesTheSystemsReason_data() {
        QTest::addColumn<WriteMode>("mode");
        QTest::newRow("replace") << WriteMode::replace;
        QTest::newRow("new only") << WriteMode::newOnly;
    }
    void aFailedWriteGivesTheSystemsReason() {
        QFETCH(WriteMode, mode);
        QTemporaryDir dir;
        const QString path = dir.filePath("S1.csv");
        if (mode == WriteMode::replace)
            writeFile(path, "old");
        std::optional<QString> error;
        {
            TinyFiles full;
            error = writeExportFile(path, QByteArray(1000, 'x'), mode);
        }
        QCOMPARE(error, path + QStringLiteral(": File too large"));
        // The file replaced is untouched; nothing half-written is left.
        const QStringList left =
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (mode == WriteMode::replace) {
            QCOMPARE(left, QStringList{"S1.csv"});
            QCOMPARE(contents(path), QByteArray("old"));
        } else {
            // There was no file at the start in this mode, so a failed write has to remove the one
            // it began.
            QCOMPARE(left, QStringList());
        }
    }
};

TAMBERLODE_TEST(ExportWritingTest)
#include "ExportWritingTest.moc"
