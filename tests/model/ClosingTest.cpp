/*
 * Checks when the app model asks before review edits are lost: on closing the window, quitting,
 * closing a statement and reading a file again. The scripted dialogs stand in for the user. They
 * record the questions put to them, reply with `answer`, which refuses until a test sets it to
 * true, and can run `whileAsking` while a question is open. Tests that need a real read write a
 * sample PDF, open it and let `readsFinish` wait for the result before they look at the model.
 */
#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/model/PageImages.h"
#include "TamberlodeKit/reading/SampleStatement.h"
#include "tests/TestRegistry.h"
#include "tests/model/ModelFixtures.h"

#include <QDir>
#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::fixtures;

namespace {

enum class Ask { closeWindow, quit };

// Two open statements, "March" and "April"; `edited` of them have unexported edits.
struct TwoOpen {
    // Declared before `dialogs` because members are initialised in this order and `script(model)`
    // needs a finished model.
    AppModel model;
    ScriptedDialogs &dialogs;
    // Keeps the ids of what the model was given, so a test can still name a statement or row after
    // the model has changed.
    QList<ReviewStatement> statements{readyStatement("March"), readyStatement("April")};

    explicit TwoOpen(int edited, bool persist = true) : model(persist), dialogs(script(model)) {
        // `edited` must be 0 to 2. With 1, "March" has edits and "April" has none.
        for (int i = 0; i < edited; ++i)
            statements[i].unsavedEdits = true;
        model.setStatements(statements);
    }
    // Both calls answer the same thing: true when the window or the app may go.
    bool request(Ask ask) {
        return ask == Ask::quit ? model.shouldQuit() : model.shouldCloseWindow();
    }
};

} // namespace

// Lets Qt Test carry an Ask in a data column. The macro specialises a Qt template, so it has to
// stand outside the anonymous namespace and before the first addColumn<Ask>.
Q_DECLARE_METATYPE(Ask)

class ClosingTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_settings;

private slots:
    // Qt Test runs this once before the other tests, so no model is built before the settings are
    // redirected. The directory is a member so that it lasts as long as the test object.
    void initTestCase() { useTemporarySettings(m_settings); }

    // A single edited statement is named in the title, and two are counted instead. The window's
    // wording also has to say that closing quits, which a quit question needn't explain.
    void closeAndQuitQuestions_data() {
        QTest::addColumn<Ask>("ask");
        QTest::addColumn<int>("edited");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("action");
        const QString closeDetail = QStringLiteral(
            "Closing the window quits Tamberlode. It doesn’t keep copies of your statements, so "
            "your review edits will be lost.");
        const QString quitDetail = QStringLiteral("Tamberlode doesn’t keep copies of your "
                                                  "statements, so your review edits will be lost.");
        QTest::newRow("close window, one")
            << Ask::closeWindow << 1
            << QStringLiteral("Close the window with edits to “March” not exported?") << closeDetail
            << QStringLiteral("Close and Quit");
        QTest::newRow("close window, two")
            << Ask::closeWindow << 2
            << QStringLiteral("Close the window with edits to 2 statements not exported?")
            << closeDetail << QStringLiteral("Close and Quit");
        QTest::newRow("quit, one")
            << Ask::quit << 1 << QStringLiteral("Quit with edits to “March” not exported?")
            << quitDetail << QStringLiteral("Quit");
        QTest::newRow("quit, two")
            << Ask::quit << 2 << QStringLiteral("Quit with edits to 2 statements not exported?")
            << quitDetail << QStringLiteral("Quit");
    }
    // Each row goes through refusal, agreement, and then both requests once more on the same
    // model.
    void closeAndQuitQuestions() {
        QFETCH(Ask, ask);
        QFETCH(int, edited);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        QFETCH(QString, action);
        TwoOpen t(edited);
        QVERIFY(!t.request(ask)); // Cancel
        // Comparing the whole list also proves that the request asked exactly once.
        QCOMPARE(t.dialogs.questions, (QList{Question{title, detail, action}}));
        // asking() is true while the question is open and, by the next line, false again once it
        // is answered.
        QCOMPARE(t.dialogs.askingDuringQuestion, QList{true});
        QVERIFY(!t.model.asking());
        // A refusal must not count as consent, or the next request would drop the edits without a
        // question.
        QVERIFY(!t.model.discardConfirmed());
        t.dialogs.answer = true;
        QVERIFY(t.request(ask));
        QVERIFY(t.model.discardConfirmed());
        // Neither asks again.
        QVERIFY(t.model.shouldQuit());
        QVERIFY(t.model.shouldCloseWindow());
        // One question was refused and one accepted. Consent given to either request covers the
        // other, so the last two calls added none.
        QCOMPARE(t.dialogs.questions.size(), 2);
    }

    // The second row has two edited statements and still expects silence: a model built with
    // persist false lets the window close and the app quit without asking. Closing one statement
    // does ask in that mode, as closingAStatement shows.
    void nothingToLoseAsksNothing_data() {
        QTest::addColumn<int>("edited");
        QTest::addColumn<bool>("persist");
        QTest::newRow("no edits") << 0 << true;
        QTest::newRow("without persist") << 2 << false;
    }
    void nothingToLoseAsksNothing() {
        QFETCH(int, edited);
        QFETCH(bool, persist);
        TwoOpen t(edited, persist);
        QVERIFY(t.model.shouldCloseWindow());
        QVERIFY(t.model.shouldQuit());
        QVERIFY(t.dialogs.questions.isEmpty());
    }

    void quitIsRefusedWhileAsking() {
        TwoOpen t(1);
        // Starts as true so that the check below fails if the callback never runs.
        bool quit = true;
        t.dialogs.whileAsking = [&] { quit = t.model.shouldQuit(); };
        t.model.shouldCloseWindow();
        QVERIFY(!quit);
        // The nested quit was turned down without putting a second question on top of the open
        // one.
        QCOMPARE(t.dialogs.questions.size(), 1);
    }

    // Agreeing to lose edits covers those edits only, not the ones made after.
    void editsAfterAConfirmedCloseAreAskedAbout() {
        TwoOpen t(1);
        t.dialogs.answer = true;
        QVERIFY(t.model.shouldCloseWindow());
        QVERIFY(t.model.shouldQuit());
        QCOMPARE(t.dialogs.questions.size(), 1);
        // Amount edits reach rows of the selected statement, so April has to be selected before
        // its row can change. April had no edits when the user agreed, so this is a loss not yet
        // consented to.
        t.model.setSelectedID(t.statements[1].id);
        QVERIFY(t.model.setAmount("1.00", t.statements[1].accounts[0].rows[0].id));
        t.dialogs.answer = false;
        QVERIFY(!t.model.shouldQuit());
        // The earlier consent no longer holds: the quit asked again and the refusal stood.
        QCOMPARE(t.dialogs.questions.size(), 2);
    }

    void closingAStatement() {
        AppModel model(false);
        ScriptedDialogs &dialogs = script(model);
        QUndoStack undo;
        model.setUndoManager(&undo);
        // Three statements, with the middle one edited, so that the selection has a neighbour on
        // both sides when B closes.
        QList<ReviewStatement> three{readyStatement("A"), readyStatement("B"), readyStatement("C")};
        model.setStatements(three);
        model.setSelectedID(three[1].id);
        model.setAmount("9.99", three[1].accounts[0].rows[0].id);
        QCOMPARE(undo.count(), 1);

        model.closeStatement(three[1].id); // edited: asks; Cancel keeps it and its history
        QCOMPARE(dialogs.questions,
                 (QList{Question{"Close “B”?",
                                 "You’ve edited it since it was last exported. Your edits will be "
                                 "lost.",
                                 "Close"}}));
        QCOMPARE(model.statements().size(), 3);
        QCOMPARE(undo.count(), 1);

        dialogs.answer = true;
        model.closeStatement(three[1].id);
        QCOMPARE(model.statements().size(), 2);
        // The selection moves from the closed B to A, the statement before it, not to C.
        QCOMPARE(model.selectedID(), three[0].id);
        // The history goes with the statement, since its step would edit a row that is no longer
        // open.
        QCOMPARE(undo.count(), 0);

        model.closeStatement(three[2].id); // unedited and not selected: no question
        // Still the refused and the accepted question about B.
        QCOMPARE(dialogs.questions.size(), 2);
        QCOMPARE(model.selectedID(), three[0].id);
        // An id that matches no statement is ignored: A stays open.
        model.closeStatement(QUuid::createUuid());
        QCOMPARE(model.statements().size(), 1);
    }

    void readAgain() {
        QTemporaryDir dir;
        const QString path = samplePdf(SampleStatement::dayFirst, dir.path());
        AppModel model(false);
        ScriptedDialogs &dialogs = script(model);
        QUndoStack undo;
        model.setUndoManager(&undo);
        QVERIFY(openAndRead(model, path));
        // Puts another statement in front, so that the reread one sits at index 1 and the later
        // checks can tell replacing in place from appending or moving to the front.
        model.setStatements(QList{readyStatement("before")} + model.statements());
        const ReviewStatement first = model.statements()[1];
        model.setSelectedID(first.id);

        model.readAgain(first.id, DateOrder::dayFirst); // unedited: no question
        // The name is listed as soon as the read starts. The result arrives later, so the
        // statement must not be examined before readsFinish.
        QCOMPARE(model.reading(), QStringList{first.name});
        QVERIFY(readsFinish(model));
        QVERIFY(dialogs.questions.isEmpty());

        // Taken after the first reread, because a reread gives the rows new ids and one fetched
        // earlier would match nothing.
        const ReviewRow row = model.statements()[1].accounts[0].rows[0];
        model.setRowSelection({row.id});
        QVERIFY(model.setAmount("1.23", row.id));
        QCOMPARE(undo.count(), 1);
        model.readAgain(first.id, DateOrder::monthFirst); // Cancel: nothing changes
        QCOMPARE(dialogs.questions,
                 (QList{Question{"Read the statement again?",
                                 QStringLiteral("Your edits to “%1” will be lost.").arg(first.name),
                                 "Read Again"}}));
        // A refused reread must not have started a read in the background.
        QVERIFY(model.reading().isEmpty());

        dialogs.answer = true;
        model.readAgain(first.id, DateOrder::monthFirst);
        QVERIFY(readsFinish(model));
        // The statement keeps its id, its place and its selection, but its rows are new ones. The
        // row selection and the undo steps refer to old row ids, so both have to be emptied.
        const ReviewStatement again = model.statements()[1];
        QCOMPARE(again.id, first.id);
        QCOMPARE(model.selectedID(), first.id);
        QCOMPARE(again.dateOrder, DateOrder::monthFirst);
        QVERIFY(!again.unsavedEdits);
        QVERIFY(!rowIDs(again.accounts[0]).contains(row.id));
        QVERIFY(model.rowSelection().isEmpty());
        QCOMPARE(undo.count(), 0);
    }

    // A file that no longer reads leaves the statement as it was, and the
    // user is told, as opening it would tell, with the reason for a file that
    // is gone.
    void readAgainThatGivesNoStatementSaysSo_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        // The %1 is filled with the statement's name by the test, which knows it only after the
        // first read.
        const QString damaged =
            "“%1” couldn’t be opened as a PDF. It may be damaged or password-protected.";
        QTest::newRow("overwritten") << "garbage" << damaged;
        QTest::newRow("truncated") << "cut" << damaged;
        QTest::newRow("deleted") << "delete"
                                 << "“%1” couldn’t be opened because it no longer exists. It may "
                                    "have been moved, renamed or deleted.";
    }
    void readAgainThatGivesNoStatementSaysSo() {
        QFETCH(QString, change);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = samplePdf(SampleStatement::checking, dir.path());
        AppModel model(false);
        QVERIFY(openAndRead(model, path));
        // A copy, so it can be compared with the model's list after the failed read.
        const ReviewStatement before = *model.selected();
        QFile file(path);
        if (change == "delete") {
            QVERIFY(file.remove());
        } else if (change == "cut") {
            // Leaves the first 64 bytes, so the file still exists and starts as before but is no
            // longer a whole PDF.
            QVERIFY(file.resize(64));
        } else {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write("garbage"), 7);
            file.close();
        }
        // Has to come before the read, since it announces a log line still to come. Qt Test fails
        // the test if that line never appears.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^no statement read from "));
        model.readAgain(before.id, DateOrder::dayFirst);
        QVERIFY(readsFinish(model));
        QCOMPARE(model.errorMessage(), message.arg(before.name));
        // Compares the whole list: the old statement is neither changed, removed nor joined by an
        // empty one.
        QCOMPARE(model.statements(), QList{before});
    }

    void readAgainOfAClosedStatementIsDropped() {
        QTemporaryDir dir;
        const QString path = samplePdf(SampleStatement::checking, dir.path());
        AppModel model(false);
        QVERIFY(openAndRead(model, path));
        const QUuid id = model.selectedID();
        // The read is still under way when its statement closes. Its result then finds no
        // statement with that id and must not bring it back.
        model.readAgain(id, DateOrder::dayFirst);
        model.closeStatement(id);
        QVERIFY(readsFinish(model));
        QVERIFY(model.statements().isEmpty());
    }

    // A modal question runs the event loop: reads finish and statements
    // change while it is open.
    void resultsArriveWhileAsking() {
        QTemporaryDir dir;
        const QString path = samplePdf(SampleStatement::card, dir.path());
        TwoOpen t(1);
        // The read starts here but is only finished inside the question below, while the model is
        // waiting for an answer about March.
        t.model.open({QUrl::fromLocalFile(path)});
        t.dialogs.whileAsking = [&] { QVERIFY(readsFinish(t.model)); };
        t.model.closeStatement(t.statements[0].id); // Cancel
        // March was kept and the new file was added, which makes three. The new one is selected
        // even though it arrived during a question.
        QCOMPARE(t.model.statements().size(), 3);
        QCOMPARE(t.model.selected()->name, title(SampleStatement::card));

        t.dialogs.answer = true;
        // March disappears while the user is being asked about it, and the answer is yes. The
        // model must look the statement up again after the question rather than use what it found
        // before it.
        t.dialogs.whileAsking = [&] { t.model.setStatements({t.statements[1]}); };
        t.model.readAgain(t.statements[0].id, DateOrder::dayFirst);
        t.model.closeStatement(t.statements[0].id);
        // Agreeing to reread a statement that has gone starts no read, and closing it leaves April
        // alone.
        QVERIFY(t.model.reading().isEmpty());
        QCOMPARE(t.model.statements().size(), 1);
    }

    void closingLetsThePageImagesGo() {
        QTemporaryDir dir;
        const QString path = samplePdf(SampleStatement::card, dir.path());
        AppModel model(false);
        QVERIFY(openAndRead(model, path));
        const QUuid id = model.selectedID();
        model.images()->image(id, 0, 200);
        // Makes sure there is something to release, or the last check would pass without proving
        // anything.
        QVERIFY(model.images()->holds(id));
        model.closeStatement(id);
        QVERIFY(!model.images()->holds(id));
    }

    void acceptedGapAsksBeforeReadingAgain() {
        AppModel model(false);
        ScriptedDialogs &dialogs = script(model);
        ReviewStatement statement = readyStatement("gap");
        // Moves the closing balance 12.00 away from what the rows add up to, so there is a gap to
        // accept.
        statement.accounts[0].closing = *statement.accounts[0].closing + 1200;
        model.setStatements({statement});
        model.confirmBalance(statement.accounts[0].id, true);
        model.readAgain(statement.id, DateOrder::dayFirst);
        // Accepting a gap isn't marked as an unsaved edit, but a reread would lose it, so the
        // question is still due.
        QCOMPARE(dialogs.questions.size(), 1);
    }
};

TAMBERLODE_TEST(ClosingTest)
#include "ClosingTest.moc"
