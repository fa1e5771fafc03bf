#include "Platform/LocalFile.h"
#include "Platform/PdfDocument.h"
#include "tests/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace tamberlode;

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
        const std::optional<QByteArray> bytes =
            LocalFile::read(path, PdfDocument::maxFileSize, &error);
        QCOMPARE(bytes.has_value(), read);
        if (read)
            QCOMPARE(*bytes, QByteArray("%PDF"));
        else
            QVERIFY(!error.isEmpty());
    }
};

TAMBERLODE_TEST(LocalFileTest)
#include "LocalFileTest.moc"
