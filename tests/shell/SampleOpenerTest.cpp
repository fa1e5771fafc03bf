/*
 * Checks that sample statements are written as PDFs into a "Tamberlode samples" folder below a
 * given base, that this folder ends up closed to other users, and that a place unfit for it is
 * refused. Each test makes its own temporary base, so no files pass from one test to the next;
 * only the settings folder is shared, and initTestCase sets it up before any test builds an
 * AppModel. Tests that open samples wait on the event loop, because the model reports statements
 * and errors later.
 */
#include "TamberlodeApp/shell/SampleOpener.h"
#include "tests/TestRegistry.h"
#include "tests/model/ModelFixtures.h"

#include <QFileInfo>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tamberlode;

// The sample statements: drawn into a folder of this user only, then opened.
class SampleOpenerTest : public QObject {
    Q_OBJECT

    QTemporaryDir settings;

    static QStringList names(const QList<QUrl> &urls) {
        QStringList result;
        for (const QUrl &url : urls)
            result.append(QFileInfo(url.toLocalFile()).fileName());
        return result;
    }
    // The folder name is written out again in the mkdir calls below, so a change to it has to
    // reach those too.
    static QString folderOf(const QTemporaryDir &base) {
        return base.filePath("Tamberlode samples");
    }

private slots:
    void initTestCase() { fixtures::useTemporarySettings(settings); }

    void writesThreeSamplesInOrderIntoAPrivateFolder() {
        QTemporaryDir base;
        const QList<QUrl> written =
            SampleOpener::writeSampleStatements(SampleOpener::openedSamples(), base.path());
        QCOMPARE(names(written), (QStringList{"Riverbend Checking March 2026.pdf",
                                              "Northgate Card February 2026.pdf",
                                              "Riverbend Checking (page 2 scanned).pdf"}));
        for (const QUrl &url : written)
            QCOMPARE(QFileInfo(url.toLocalFile()).path(), folderOf(base));
        struct stat info {};
        // Only the permission bits are compared below; the mask drops the file type that st_mode
        // also carries.
        QCOMPARE(::stat(QFile::encodeName(folderOf(base)).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0700u);
    }

    void refusedFoldersWriteNothing_data() {
        QTest::addColumn<QString>("plant");
        QTest::newRow("a symbolic link") << "link";
        QTest::newRow("a file") << "file";
        QTest::newRow("a base that cannot be made") << "unwritable";
        QTest::newRow("someone else's folder") << "foreign";
    }
    void refusedFoldersWriteNothing() {
        QFETCH(QString, plant);
        QTemporaryDir base;
        QTemporaryDir elsewhere;
        QString root = base.path();
        if (plant == "link") {
            // The link leads to a folder that exists and can be written, so following it would
            // succeed and leave files in elsewhere, which the isEmpty check below would show.
            QVERIFY(QFile::link(elsewhere.path(), folderOf(base)));
        } else if (plant == "file") {
            QFile file(folderOf(base));
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (plant == "unwritable") {
            // A folder cannot be made below a plain file, so this base fails even for root, whom
            // permission bits would not stop.
            QFile file(base.filePath("plain"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            root = base.filePath("plain/cache");
        } else {
            if (::geteuid() != 0)
                QSKIP("Giving a folder to another user needs root");
            QVERIFY(QDir(base.path()).mkdir("Tamberlode samples"));
            // Only the owner sets this folder apart from a usable one. The test runs as root here,
            // so the system itself would let a write through and the refusal has to come from the
            // opener.
            QCOMPARE(::chown(QFile::encodeName(folderOf(base)).constData(), 65534, 65534), 0);
        }
        QVERIFY(!SampleOpener::sampleFolder(root));
        QVERIFY(SampleOpener::writeSampleStatements(SampleOpener::openedSamples(), root).isEmpty());
        QVERIFY(QDir(elsewhere.path()).isEmpty());

        // Opening reports, as for any request without a PDF, and opens nothing.
        AppModel model(false);
        SampleOpener::openSampleStatements(model, root);
        QTRY_VERIFY(model.errorMessage().has_value());
        QCOMPARE(*model.errorMessage(), "That isn’t a PDF. Drop statements saved as PDFs.");
        QVERIFY(model.statements().isEmpty());
    }

    void aFolderLeftOpenToOthersIsClosed() {
        QTemporaryDir base;
        QVERIFY(QDir(base.path()).mkdir("Tamberlode samples"));
        // chmod sets the exact bits, whereas a mode given at creation would be cut down by the
        // umask. The folder is the user's own, so it is tightened from 0777 to 0700 and used, not
        // refused.
        QCOMPARE(::chmod(QFile::encodeName(folderOf(base)).constData(), 0777), 0);
        QCOMPARE(SampleOpener::sampleFolder(base.path()), folderOf(base));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(folderOf(base)).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0700u);
    }

    // A link left at a sample's name is replaced, and what it names is kept.
    void aLinkInTheFolderIsNotWrittenThrough() {
        QTemporaryDir base;
        QTemporaryDir elsewhere;
        QVERIFY(QDir(base.path()).mkdir("Tamberlode samples"));
        QFile victim(elsewhere.filePath("victim.txt"));
        QVERIFY(victim.open(QIODevice::WriteOnly));
        victim.write("victim");
        victim.close();
        const QString sample = folderOf(base) + "/Riverbend Checking March 2026.pdf";
        QVERIFY(QFile::link(victim.fileName(), sample));
        QCOMPARE(
            names(SampleOpener::writeSampleStatements({SampleStatement::checking}, base.path())),
            QStringList{"Riverbend Checking March 2026.pdf"});
        QVERIFY(!QFileInfo(sample).isSymLink());
        QVERIFY(victim.open(QIODevice::ReadOnly));
        QCOMPARE(victim.readAll(), QByteArray("victim"));
    }

    void aSecondRunFindsTheSamplesAlreadyOpen() {
        QTemporaryDir base;
        AppModel model(false);
        SampleOpener::openSampleStatements(model, base.path());
        QTRY_COMPARE(model.statements().size(), 3);
        // The first run must be over before the spy is made, or its signals would count as the
        // second run's.
        QVERIFY(fixtures::readsFinish(model));
        QStringList urls;
        for (const ReviewStatement &statement : model.statements())
            urls.append(statement.url.toLocalFile());

        QSignalSpy reads(&model, &AppModel::readingChanged);
        SampleOpener::openSampleStatements(model, base.path());
        // An empty reading list is also what the model has before the second run starts, so a
        // change must have been seen as well.
        QTRY_VERIFY(!reads.isEmpty() && model.reading().isEmpty());
        QCOMPARE(model.statements().size(), 3);
        QStringList again;
        for (const ReviewStatement &statement : model.statements())
            again.append(statement.url.toLocalFile());
        QCOMPARE(again, urls);
        QVERIFY(!model.errorMessage());
    }
};

TAMBERLODE_TEST(SampleOpenerTest)
#include "SampleOpenerTest.moc"
