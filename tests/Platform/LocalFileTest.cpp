#include "Platform/LocalFile.h"
#include "Platform/PdfDocument.h"
#include "tests/Platform/SystemCallSpy.h"
#include "tests/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace tamberlode;
using namespace tamberlode::testing;

class LocalFileTest : public QObject {
    Q_OBJECT

private slots:
    // Only a regular file is read: a device never ends, a FIFO would wait
    // for a writer, and a file past the bound would fill the memory.
    void readsRegularFilesOnly_data() {
        QTest::addColumn<QString>("plant");
        QTest::addColumn<bool>("read");
        QTest::newRow("a file") << "file" << true;
        QTest::newRow("a link to a file") << "link to file" << true;
        QTest::newRow("a link to /dev/zero") << "link to device" << false;
        QTest::newRow("a FIFO") << "fifo" << false;
        QTest::newRow("a folder") << "folder" << false;
        QTest::newRow("a file over the bound") << "huge" << false;
        QTest::newRow("nothing") << "missing" << false;
    }
    void readsRegularFilesOnly() {
        QFETCH(QString, plant);
        QFETCH(bool, read);
        QTemporaryDir dir;
        const QString path = dir.filePath("s.pdf");
        QFile file(dir.filePath("file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF");
        file.close();
        if (plant == "file")
            QVERIFY(file.rename(path));
        else if (plant == "link to file")
            QVERIFY(QFile::link(file.fileName(), path));
        else if (plant == "link to device")
            QVERIFY(QFile::link("/dev/zero", path));
        else if (plant == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (plant == "folder")
            QVERIFY(QDir(dir.path()).mkdir("s.pdf"));
        else if (plant == "huge") // sparse: takes no room on the disk
            QVERIFY(file.rename(path) && file.resize(PdfDocument::maxFileSize + 1));

        QString error;
        const std::optional<SharedMemory> bytes =
            LocalFile::read(path, PdfDocument::maxFileSize, &error);
        QCOMPARE(bytes.has_value(), read);
        if (read) {
            const std::optional<MappedMemory> mapped =
                MappedMemory::map(bytes->fd(), bytes->size(), false, &error);
            QVERIFY2(mapped, qPrintable(error));
            QCOMPARE(QByteArrayView(mapped->data(), mapped->size()), QByteArrayView("%PDF"));
        } else {
            QVERIFY(!error.isEmpty());
        }
    }

    // A file on a file system that cannot send its pages to another file is
    // read all the same, through a buffer, however many of those it takes.
    void readsAFileTheKernelCannotSend() {
        QTemporaryDir dir;
        QFile file(dir.filePath("s.pdf"));
        const QByteArray contents = "%PDF-1.4\n" + QByteArray(200000, 'x') + "%%EOF\n";
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size());
        file.close();
        QString error;
        SystemCallSpy::refuseSendfile(true);
        const std::optional<SharedMemory> bytes =
            LocalFile::read(file.fileName(), PdfDocument::maxFileSize, &error);
        SystemCallSpy::refuseSendfile(false);
        QVERIFY2(bytes, qPrintable(error));
        const std::optional<MappedMemory> mapped =
            MappedMemory::map(bytes->fd(), bytes->size(), false, &error);
        QVERIFY2(mapped, qPrintable(error));
        QCOMPARE(QByteArrayView(mapped->data(), mapped->size()), QByteArrayView(contents));
    }

    // When a replace returns, the new file is on the disk and so is its name
    // in the folder: synced before the rename, the folder after it (else a
    // power cut can bring the old file back).
    void aReplacedFileAndItsNameReachTheDisk() {
        QTemporaryDir dir;
        const QString folder = QFileInfo(dir.path()).canonicalFilePath();
        const QString path = folder + "/March.csv";
        QCOMPARE(LocalFile::create(path, "old"), std::nullopt);
        SystemCallSpy::start();
        QCOMPARE(LocalFile::replace(path, "new"), std::nullopt);
        const QStringList seen = SystemCallSpy::stop();
        QVERIFY2(!seen.isEmpty() && seen.first().startsWith("fsync "), qPrintable(seen.join('\n')));
        const QString temporary = seen.first().mid(6);
        QCOMPARE(seen, QStringList({"fsync " + temporary, "rename " + temporary + ' ' + path,
                                    "fsync " + folder}));
    }

    // A replaced file keeps who may read it. When that cannot be set the old
    // file stays as it was and the system's reason is given.
    void aReplacedFileKeepsItsPermissions_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("refused");
        QTest::newRow("the owner's alone") << 0600 << false;
        QTest::newRow("the group's too") << 0640 << false;
        QTest::newRow("everyone's, more than the umask gives") << 0666 << false;
        QTest::newRow("permissions refused") << 0640 << true;
    }
    void aReplacedFileKeepsItsPermissions() {
        QFETCH(int, mode);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const QString path = dir.filePath("March.csv");
        QCOMPARE(LocalFile::create(path, "old"), std::nullopt);
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);

        SystemCallSpy::failPermissionChanges(refused);
        const std::optional<QString> reason = LocalFile::replace(path, "new");
        SystemCallSpy::failPermissionChanges(false);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 0777), mode);
        if (refused) {
            QCOMPARE(reason, qt_error_string(EPERM));
            QCOMPARE(file.readAll(), QByteArray("old"));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                     QStringList{"March.csv"});
        } else {
            QCOMPARE(reason, std::nullopt);
            QCOMPARE(file.readAll(), QByteArray("new"));
        }
    }
};

TAMBERLODE_TEST(LocalFileTest)
#include "LocalFileTest.moc"
