#include "Platform/Desktop.h"
#include "tests/TestRegistry.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace tamberlode;

namespace {

// The file manager's side of org.freedesktop.FileManager1, on its own
// connection to the bus as a file manager would be.
class FakeFileManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shown;
    bool fails = false;

public slots:
    void ShowItems(const QStringList &uris, const QString &) {
        shown += uris;
        if (fails)
            sendErrorReply(QDBusError::Failed, QStringLiteral("cannot show it"));
    }
};

// A stand-in xdg-open in `bin` that notes its arguments in `record` and exits
// with `status`.
bool writeOpener(const QTemporaryDir &bin, const QString &record, int status) {
    QFile script(bin.filePath("xdg-open"));
    if (!script.open(QIODevice::WriteOnly))
        return false;
    script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + QFile::encodeName(record) + "'\nexit " +
                 QByteArray::number(status) + "\n");
    script.close();
    return script.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
}

} // namespace

class DesktopTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_busFolder;
    QProcess m_bus;
    QString m_address;

private slots:
    // A session bus of this test's own, with nothing on it that could be
    // started on demand (no real file manager answers here).
    void initTestCase() {
        QFile config(m_busFolder.filePath("bus.conf"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(
            "<busconfig><type>session</type><listen>unix:dir=" +
            QFile::encodeName(m_busFolder.path()) +
            "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
            "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/><allow own=\"*\"/>"
            "</policy></busconfig>");
        config.close();
        m_bus.start("dbus-daemon",
                    {"--config-file=" + config.fileName(), "--nofork", "--print-address=1"});
        QVERIFY2(m_bus.waitForStarted(10000), qPrintable(m_bus.errorString()));
        QTRY_VERIFY(m_bus.canReadLine());
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
        QVERIFY2(QDBusConnection::sessionBus().isConnected(),
                 qPrintable(QDBusConnection::sessionBus().lastError().message()));
    }

    void cleanupTestCase() {
        QDBusConnection::disconnectFromBus("fileManager");
        m_bus.terminate();
        QVERIFY(m_bus.waitForFinished(10000));
    }

    // The file manager shows the file selected; without one (or when it
    // fails) xdg-open opens the folder, and only its exit status says whether
    // it did: it starts even when nothing can open a folder.
    void showsTheFileOrItsFolder_data() {
        QTest::addColumn<QString>("fileManager"); // answers, fails, absent
        QTest::addColumn<int>("opener");          // xdg-open's exit status; -1: none
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("folderOpened");
        QTest::newRow("the file manager shows it") << "answers" << 0 << true << false;
        QTest::newRow("xdg-open opens the folder") << "absent" << 0 << true << true;
        QTest::newRow("xdg-open finds no method") << "absent" << 3 << false << true;
        QTest::newRow("the file manager fails") << "fails" << 0 << true << true;
        QTest::newRow("nothing to show it") << "absent" << -1 << false << false;
    }
    void showsTheFileOrItsFolder() {
        QFETCH(QString, fileManager);
        QFETCH(int, opener);
        QFETCH(bool, shown);
        QFETCH(bool, folderOpened);
        QTemporaryDir folder;
        const QString path = folder.filePath("March.csv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        FakeFileManager manager;
        manager.fails = fileManager == "fails";
        QDBusConnection connection = QDBusConnection::connectToBus(m_address, "fileManager");
        if (fileManager != "absent") {
            QVERIFY(connection.registerObject("/org/freedesktop/FileManager1", &manager,
                                              QDBusConnection::ExportAllSlots));
            QVERIFY(connection.registerService("org.freedesktop.FileManager1"));
        }
        // xdg-open as the only program on the path, noting what it was given.
        QTemporaryDir bin;
        const QString opened = bin.filePath("opened");
        if (opener >= 0)
            QVERIFY(writeOpener(bin, opened, opener));
        const QByteArray savedPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()));

        QObject context;
        std::optional<bool> answer;
        Desktop::reveal(path, &context, [&](bool s) { answer = s; });
        QTRY_VERIFY(answer.has_value());
        qputenv("PATH", savedPath);
        connection.unregisterService("org.freedesktop.FileManager1");
        connection.unregisterObject("/org/freedesktop/FileManager1");

        QCOMPARE(*answer, shown);
        QCOMPARE(manager.shown, fileManager == "absent"
                                    ? QStringList()
                                    : QStringList{QUrl::fromLocalFile(path).toString()});
        QFile record(opened);
        QCOMPARE(record.exists(), folderOpened);
        if (folderOpened) {
            QVERIFY(record.open(QIODevice::ReadOnly));
            QCOMPARE(record.readAll(), QFile::encodeName(folder.path()) + '\n');
        }
        // The opener deletes itself once it has ended.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A web address goes to xdg-open, whose exit status says whether anything
    // opened it: it exits 3 where no browser is set up, 4 where one failed.
    void opensAWebAddress_data() {
        QTest::addColumn<int>("opener"); // xdg-open's exit status; -1: none
        QTest::addColumn<bool>("opened");
        QTest::newRow("a browser opens it") << 0 << true;
        QTest::newRow("no browser set up") << 3 << false;
        QTest::newRow("the browser fails") << 4 << false;
        QTest::newRow("no xdg-open") << -1 << false;
    }
    void opensAWebAddress() {
        QFETCH(int, opener);
        QFETCH(bool, opened);
        QTemporaryDir bin;
        const QString given = bin.filePath("given");
        if (opener >= 0)
            QVERIFY(writeOpener(bin, given, opener));
        const QByteArray savedPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()));
        QObject context;
        std::optional<bool> answer;
        const QUrl url("https://example.com/help?a=b c");
        Desktop::openUrl(url, &context, [&](bool o) { answer = o; });
        QTRY_VERIFY(answer.has_value());
        qputenv("PATH", savedPath);
        QCOMPARE(*answer, opened);
        if (opener >= 0) {
            QFile record(given);
            QVERIFY(record.open(QIODevice::ReadOnly));
            QCOMPARE(record.readAll(), url.toEncoded() + '\n');
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TAMBERLODE_TEST(DesktopTest)
#include "DesktopTest.moc"
