/*
 * Checks how LaunchArguments::parse turns command-line arguments and a working folder into file
 * URLs and a snapshot flag. The test passes /home/u as the folder for each row, so relative names
 * are expected beneath it and absolute paths unchanged.
 */
#include "TamberlodeApp/shell/LaunchArguments.h"
#include "tests/TestRegistry.h"

#include <QtTest>

using namespace tamberlode;

class LaunchArgumentsTest : public QObject {
    Q_OBJECT

private slots:
    void parse_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("snapshot");
        QTest::newRow("none") << QStringList{} << QStringList{} << false;
        QTest::newRow("relative and absolute paths")
            << QStringList{"march.pdf", "/data/april.pdf", "sub/may.pdf"}
            << QStringList{"/home/u/march.pdf", "/data/april.pdf", "/home/u/sub/may.pdf"} << false;
        // Percent escapes are decoded, and the form with a single slash after "file:" counts too.
        QTest::newRow("file URIs") << QStringList{"file:///data/a%20b.pdf", "file:/data/c.pdf"}
                                   << QStringList{"/data/a b.pdf", "/data/c.pdf"} << false;
        QTest::newRow("web links are dropped")
            << QStringList{"https://bank.example/s.pdf", "ftp://x/y.pdf", "a.pdf"}
            << QStringList{"/home/u/a.pdf"} << false;
        // Neither option may end up among the files: the known one sets the flag, the unknown one
        // is ignored.
        QTest::newRow("snapshot and unknown options")
            << QStringList{"-snapshot", "--verbose", "b.pdf"} << QStringList{"/home/u/b.pdf"}
            << true;
        // Read as a URL, this name would have the scheme "note" and be dropped like a web link.
        QTest::newRow("a colon in a file name is not a scheme")
            << QStringList{"note:1.pdf"} << QStringList{"/home/u/note:1.pdf"} << false;
    }
    void parse() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, files);
        QFETCH(bool, snapshot);
        const LaunchArguments launch = LaunchArguments::parse(arguments, "/home/u");
        QStringList paths;
        // toLocalFile() is empty for a URL that isn't a local file, so a web link that slipped
        // through would show as an extra empty entry.
        for (const QUrl &url : launch.files)
            paths.append(url.toLocalFile());
        QCOMPARE(paths, files);
        QCOMPARE(launch.snapshot, snapshot);
    }
};

TAMBERLODE_TEST(LaunchArgumentsTest)
#include "LaunchArgumentsTest.moc"
