#include "TamberlodeApp/shell/SingleInstance.h"
#include "tests/TestRegistry.h"

#include <QLocalSocket>
#include <QtTest>

using namespace tamberlode;

class SingleInstanceTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    QString socketPath() const { return folder.filePath("app.socket"); }

private slots:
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
