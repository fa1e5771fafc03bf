/*
 * Sorts argument lists into help, version or an ordinary start, first through commandLineRequest
 * alone, then by running the built program and reading its answer. The lists carry the program
 * name first, as argv does. The second half starts a child process without display variables and
 * checks its exit and its standard output. The application is named in initTestCase, which Qt Test
 * runs before the data functions, one of which reads applicationVersion().
 */
#include "TamberlodeApp/shell/CommandLine.h"
#include "TamberlodeApp/shell/TamberlodeApp.h"
#include "tests/TestRegistry.h"

#include <QProcess>
#include <QtTest>

using namespace tamberlode;

// Lets the enum be a column type in Qt Test's data tables.
Q_DECLARE_METATYPE(tamberlode::CommandLineRequest)

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TamberlodeApp::nameApplication(); }

    void requests_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLineRequest>("request");
        QTest::newRow("files") << QStringList{"tamberlode", "March.pdf", "statements"}
                               << CommandLineRequest::start;
        QTest::newRow("nothing") << QStringList{"tamberlode"} << CommandLineRequest::start;
        QTest::newRow("--help") << QStringList{"tamberlode", "--help"} << CommandLineRequest::help;
        QTest::newRow("-h after a file")
            << QStringList{"tamberlode", "March.pdf", "-h"} << CommandLineRequest::help;
        QTest::newRow("--version")
            << QStringList{"tamberlode", "--version"} << CommandLineRequest::version;
        QTest::newRow("-v") << QStringList{"tamberlode", "-v"} << CommandLineRequest::version;
        // Not the letters h, v and so on run together.
        QTest::newRow("-snapshot")
            << QStringList{"tamberlode", "-snapshot"} << CommandLineRequest::start;
        QTest::newRow("Qt's own options")
            << QStringList{"tamberlode", "-platform", "offscreen", "-style", "fusion"}
            << CommandLineRequest::start;
        QTest::newRow("a file named like an option after --")
            << QStringList{"tamberlode", "--", "--help"} << CommandLineRequest::start;
    }
    void requests() {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLineRequest, request);
        QCOMPARE(commandLineRequest(arguments), request);
    }

    // The application itself answers on the terminal, without a display.
    void theProgramAnswersWithoutAWindow_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("answer");
        QTest::newRow("help") << "--help"
                              << "[options] [FILE|FOLDER...]";
        // The newline ends the match: without it, an expected 1.2 would also be found in 1.2.5.
        QTest::newRow("version") << "--version"
                                 << "Tamberlode " + QCoreApplication::applicationVersion() + "\n";
    }
    void theProgramAnswersWithoutAWindow() {
        QFETCH(QString, option);
        QFETCH(QString, answer);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // An inherited QT_QPA_PLATFORM=offscreen would let a program that opens a window start
        // without a display, and the test would prove nothing.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        program.setProcessEnvironment(environment);
        program.start(TAMBERLODE_BINARY, {option});
        // Also false if the program could not be started. The exit status comes before the code,
        // since a crashed process has no meaningful exit code.
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QString output = QString::fromLocal8Bit(program.readAllStandardOutput());
        QVERIFY2(output.contains(answer), qPrintable(output));
    }
};

TAMBERLODE_TEST(CommandLineTest)
#include "CommandLineTest.moc"
