#include "TamberlodeApp/shell/AppCommands.h"
#include "TamberlodeApp/shell/AppDelegate.h"
#include "TamberlodeApp/shell/SecondaryWindow.h"
#include "TamberlodeApp/shell/TamberlodeApp.h"
#include "TamberlodeKit/reading/SampleStatement.h"
#include "tests/TestRegistry.h"
#include "tests/window/MainWindowFixture.h"

#include <QAction>
#include <QTimer>
#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::fixtures;

namespace {

ReviewStatement withEdits() {
    ReviewStatement statement = readyStatement("March");
    statement.unsavedEdits = true;
    return statement;
}

} // namespace

class QuitTest : public QObject {
    Q_OBJECT

private slots:
    // As in the application: only its own rule quits when windows close.
    void initTestCase() { QGuiApplication::setQuitOnLastWindowClosed(false); }

    void withoutAModelItQuits() { QVERIFY(AppDelegate(nullptr).shouldTerminate()); }

    void nothingToLoseQuitsWithoutAQuestion() {
        WindowFixture f;
        f.model.setStatements({readyStatement("March")});
        QVERIFY(AppDelegate(&f.model).shouldTerminate());
        QVERIFY(f.dialogs.questions.isEmpty());
    }

    void confirmingTheLossQuits() {
        WindowFixture f;
        f.model.setStatements({withEdits()});
        f.dialogs.answer = true;
        QVERIFY(AppDelegate(&f.model).shouldTerminate());
        QCOMPARE(f.dialogs.questions.size(), 1);
    }

    // A logout asks the quit question once when the session manager lets the
    // application interact, and is cancelled on Cancel; without interaction
    // nothing can be asked and the logout goes on.
    void logout_data() {
        QTest::addColumn<bool>("allowsInteraction");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("cancels");
        QTest::newRow("cancelled") << true << false << 1 << true;
        QTest::newRow("confirmed") << true << true << 1 << false;
        QTest::newRow("no interaction") << false << false << 0 << false;
    }
    void logout() {
        QFETCH(bool, allowsInteraction);
        QFETCH(bool, answer);
        QFETCH(int, questions);
        QFETCH(bool, cancels);
        WindowFixture f;
        f.model.setStatements({withEdits()});
        f.dialogs.answer = answer;
        QCOMPARE(AppDelegate(&f.model).cancelsLogout(allowsInteraction), cancels);
        QCOMPARE(f.dialogs.questions.size(), questions);
        if (questions)
            QCOMPARE(f.dialogs.questions.first().title,
                     QStringLiteral("Quit with edits to “March” not exported?"));
    }

    // A quit asked for while a question is on screen is refused at once, and
    // the window stays where it is.
    void refusedWhileAsking() {
        WindowFixture f;
        f.model.setStatements({withEdits()});
        AppDelegate delegate(&f.model);
        f.window->show();
        f.window->showMinimized();
        std::optional<bool> inner;
        f.dialogs.whileAsking = [&] { inner = delegate.shouldTerminate(); };
        QVERIFY(!f.model.shouldCloseWindow());
        QCOMPARE(inner, false);
        QCOMPARE(f.dialogs.questions.size(), 1);
        QVERIFY(f.window->isMinimized());
    }

    // Cancelling brings a minimised main window back.
    void refusedWhileMinimisedBringsTheWindowBack() {
        WindowFixture f;
        f.model.setStatements({withEdits()});
        f.window->show();
        f.window->showMinimized();
        QVERIFY(f.window->isMinimized());
        QVERIFY(!AppDelegate(&f.model).shouldTerminate());
        QCOMPARE(f.dialogs.questions.size(), 1);
        QVERIFY(!f.window->isMinimized());
        QVERIFY(f.window->isVisible());
    }

    // A second launch from the launcher hands over nothing: the window comes
    // back, and nothing is said.
    void handedOverFilesShowAClosedWindow_data() {
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<qsizetype>("left");
        QTest::addColumn<QString>("message");
        QTest::newRow("a file") << true << qsizetype(0) << QString();
        QTest::newRow("nothing") << false << qsizetype(0) << QString();
        QTest::newRow("a file, and more that did not fit")
            << true << qsizetype(5000)
            << "Opened the first 1 PDFs. Open the others in smaller batches.";
    }
    void handedOverFilesShowAClosedWindow() {
        QFETCH(bool, withFile);
        QFETCH(qsizetype, left);
        QFETCH(QString, message);
        QTemporaryDir folder;
        const QString pdf = std::get<QString>(write(SampleStatement::checking, folder.path()));
        TemporarySettings settings;
        TamberlodeApp app({});
        app.launch();
        QVERIFY(app.mainWindow().close());
        QVERIFY(!app.mainWindow().isVisible());
        app.openFiles(withFile ? QList{QUrl::fromLocalFile(pdf)} : QList<QUrl>(), left);
        QVERIFY(app.mainWindow().isVisible());
        QCOMPARE(app.model().reading(),
                 withFile ? QStringList{"Riverbend Checking March 2026"} : QStringList());
        QCOMPARE(app.model().errorMessage().value_or(QString()), message);
        QVERIFY(readsFinish(app.model()));
    }

    // The whole application: two PDFs from the command line, then Ctrl+Q
    // with nothing to lose ends the event loop.
    void startsOpensTwoAndQuitsOnCtrlQ() {
        QTemporaryDir folder;
        const QString checking = std::get<QString>(write(SampleStatement::checking, folder.path()));
        const QString card = std::get<QString>(write(SampleStatement::card, folder.path()));
        TemporarySettings settings;
        TamberlodeApp app(LaunchArguments::parse({checking, card}, folder.path()));
        app.launch();
        QVERIFY(QTest::qWaitForWindowActive(&app.mainWindow()));
        QVERIFY(readsFinish(app.model()));
        QCOMPARE(app.model().statements().size(), 2);

        QTimer::singleShot(0, &app, [&app] {
            QTest::keyClick(&app.mainWindow(), Qt::Key_Q, Qt::ControlModifier);
        });
        // A safety net, gone with the application so that it cannot end a
        // later test's event loop.
        QTimer::singleShot(testing::patienceMs, &app, [] { QCoreApplication::exit(1); });
        QCOMPARE(QApplication::exec(), 0);
    }

    void closingTheLastWindowQuits() {
        TemporarySettings settings;
        TamberlodeApp app({});
        app.launch();
        QVERIFY(QTest::qWaitForWindowExposed(&app.mainWindow()));
        app.showSettings();
        bool ranOn = false;
        QTimer::singleShot(0, &app, [&] {
            app.mainWindow().close();
            // The settings window is still open: the application goes on
            // until it closes too.
            QTimer::singleShot(0, &app, [&] {
                ranOn = !app.mainWindow().isVisible() && app.settingsWindow()->isVisible();
                app.settingsWindow()->close();
            });
        });
        QTimer::singleShot(testing::patienceMs, &app, [] { QCoreApplication::exit(1); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(ranOn);
    }
};

TAMBERLODE_TEST(QuitTest)
#include "QuitTest.moc"
