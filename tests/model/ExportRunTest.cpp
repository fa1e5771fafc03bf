/*
 * Runs exports through an AppModel whose panels and alerts are answered by a script, then checks
 * the files on disk, the summary, the error and the unsaved flags. Exporting builds the model and
 * its folder; a test adjusts options, selection or answers on it and then starts the export,
 * mostly through run. An export that makes one file asks for a save location, while one that makes
 * several asks for a folder and then settles clashes with names already there.
 */
#include "TamberlodeApp/model/AppModel.h"
#include "tests/TestRegistry.h"
#include "tests/model/ModelFixtures.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::fixtures;

namespace {

using Answer = AppDialogs::ClashAnswer;

QByteArray contents(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Open statements named S1, S2 … with unexported edits, all exported at once
// into the folder "out".
struct Exporting {
    AppModel model{false};
    // Refers to the object that the model owns, so the model has to be declared first and has to
    // keep these dialogs.
    ScriptedDialogs &dialogs = script(model);
    QTemporaryDir dir;
    QString out = dir.filePath("out");
    // A copy of what the model was given: after changing it, a test has to call setStatements
    // again for the model to see the change.
    QList<ReviewStatement> statements;

    explicit Exporting(int count) {
        for (int i = 1; i <= count; ++i) {
            statements.append(readyStatement(QStringLiteral("S%1").arg(i)));
            statements.last().unsavedEdits = true;
        }
        model.setStatements(statements);
        QDir().mkpath(out);
        dialogs.folder = QUrl::fromLocalFile(out);
        dialogs.saveFile = QUrl::fromLocalFile(dir.filePath("saved.csv"));
    }
    // The sheet closes before the queued run starts, so the check ahead of the wait holds even for
    // an export that then fails or is cancelled.
    void run(bool all = true) {
        model.showExportSheet(all);
        model.exportStatements();
        QVERIFY(!model.showExport());
        QTest::qWait(0); // the run is queued behind the sheet
        QCoreApplication::processEvents();
    }
    // Sorted by character code: a space comes before a dot, so "S1 2.csv" precedes "S1.csv", and
    // "S2.csv" precedes "s2.CSV".
    QStringList files() const { return QDir(out).entryList(QDir::Files, QDir::Name); }
    QList<bool> unsaved() const {
        QList<bool> flags;
        for (const ReviewStatement &s : model.statements())
            flags << s.unsavedEdits;
        return flags;
    }
};

} // namespace

Q_DECLARE_METATYPE(Answer)

class ExportRunTest : public QObject {
    Q_OBJECT

private slots:
    void theSheet() {
        Exporting e(1);
        ExportOptions options;
        options.reverseSigns = true;
        options.merged = true;
        e.model.setExportOptions(options);
        e.model.showExportSheet(true); // one statement: never "all"
        QVERIFY(!e.model.exportAll());
        // Set before the sheet was opened and off once it is open: opening the sheet drops a sign
        // reversal.
        QVERIFY(!e.model.exportOptions().reverseSigns);
        QVERIFY(e.model.showExport());
    }

    void nothingReadyKeepsTheSheetOpen() {
        Exporting e(2);
        ReviewStatement notReady = e.statements[0];
        // The rows lead to 10000 - 500 + 1200 - 300 = 10400, so a closing balance of 1 disagrees
        // with them and the statement is not ready.
        notReady.accounts[0].closing = 1;
        e.model.setStatements({notReady});
        e.model.showExportSheet(false);
        e.model.exportStatements();
        QVERIFY(e.model.showExport());
    }

    void oneFileGoesThroughTheSavePanel() {
        Exporting e(2);
        writeFile(e.dir.filePath("saved.csv"), "old");
        e.model.setExportOptions(ExportOptions{.merged = true});
        QSignalSpy summaries(&e.model, &AppModel::exportSummaryChanged);
        e.run(); // all statements merged into one file
        QCOMPARE(e.dialogs.saveRequests, (QStringList{"Statements.csv", "csv"}));
        QVERIFY(contents(e.dir.filePath("saved.csv")).contains("Coffee"));
        QCOMPARE(summaries.size(), 1);
        const ExportSummary summary = *e.model.exportSummary();
        QCOMPARE(summary.location, *e.dialogs.saveFile);
        QCOMPARE(summary.files, 1);
        // Two statements of three rows each, from the default amounts in readyStatement.
        QCOMPARE(summary.rows, 6);
        QCOMPARE(summary.skipped, 0);
        QCOMPARE(e.unsaved(), (QList{false, false}));
    }

    // A save that fails changes nothing: no summary, the statement still
    // edited, and the error names the file and the system's reason.
    void aFailedSaveKeepsTheEdits() {
        Exporting e(1);
        const QString path = e.dir.filePath("missing/saved.csv");
        e.dialogs.saveFile = QUrl::fromLocalFile(path);
        e.run();
        QCOMPARE(e.model.errorMessage(), path + QStringLiteral(": No such file or directory"));
        QVERIFY(!e.model.exportSummary());
        QCOMPARE(e.unsaved(), QList{true});
    }

    void onlyTheExportedStatementIsClean() {
        Exporting e(2);
        e.model.setExportOptions(ExportOptions{.format = ExportFormat::ofx});
        e.model.setSelectedID(e.statements[1].id);
        e.run(false);
        // A request adds a name and then an extension, so index 1 is the first request's
        // extension.
        QCOMPARE(e.dialogs.saveRequests.value(1), QStringLiteral("ofx"));
        QCOMPARE(e.unsaved(), (QList{true, false}));
    }

    void notReadyCandidatesAreSkipped() {
        Exporting e(3);
        // A note on one row is enough to make S2 not ready, although its account still balances.
        // Two files remain, so the folder message says 2, not 3.
        e.statements[1].accounts[0].rows[0].dateNote =
            QStringLiteral("day and month may be swapped");
        e.model.setStatements(e.statements);
        e.run();
        QCOMPARE(e.files(), (QStringList{"S1.csv", "S3.csv"}));
        QCOMPARE(e.model.exportSummary()->skipped, 1);
        QCOMPARE(e.model.exportSummary()->location, *e.dialogs.folder);
        QCOMPARE(
            e.dialogs.folderMessage,
            QStringLiteral("Choose a folder for 2 files. Nothing is replaced without asking."));
        QCOMPARE(e.unsaved(), (QList{false, true, false}));
    }

    // What is skipped is fixed when Export is pressed, not when the run starts.
    void skippedIsCountedAtExport() {
        Exporting e(2);
        e.model.setSelectedID(e.statements[0].id);
        e.model.showExportSheet(false);
        // The steps of run are written out here because the new statement has to arrive after
        // Export is pressed and before the event loop starts the queued run.
        e.model.exportStatements();
        ReviewStatement arrived = readyStatement("arrived");
        // Without rows this statement is not ready. It is also the selected one by the time the
        // run starts, so counting then would give 1 instead of 0.
        arrived.accounts[0].rows.clear();
        e.model.setStatements(e.model.statements() + QList{arrived});
        e.model.setSelectedID(arrived.id); // a read finishing before the run
        QVERIFY(QTest::qWaitFor([&] { return e.model.exportSummary().has_value(); },
                                testing::patienceMs));
        QCOMPARE(e.model.exportSummary()->skipped, 0);
    }

    void clashes_data() {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QByteArray>("kept"); // what s2.CSV holds afterwards
        QTest::newRow("keep both")
            << Answer::keepBoth << QStringList{"S1 2.csv", "S1.csv", "S2 2.csv", "s2.CSV"}
            << QByteArray("mine");
        // S2.csv is written beside s2.CSV, which needs a file system that tells upper from lower
        // case, even though the clash check treats the two names as equal.
        QTest::newRow("replace") << Answer::replace << QStringList{"S1.csv", "S2.csv", "s2.CSV"}
                                 << QByteArray("mine");
        QTest::newRow("cancel") << Answer::cancel << QStringList{"S1.csv", "s2.CSV"}
                                << QByteArray("mine");
    }
    void clashes() {
        QFETCH(Answer, answer);
        QFETCH(QStringList, files);
        QFETCH(QByteArray, kept);
        Exporting e(2);
        writeFile(e.out + "/S1.csv", "old");
        writeFile(e.out + "/s2.CSV", "mine"); // differs only in case
        e.dialogs.clashAnswer = answer;
        e.run();
        QCOMPARE(e.dialogs.clashTexts,
                 (QStringList{"2 of these files already exist in “out”.", "S1.csv\nS2.csv"}));
        QCOMPARE(e.files(), files);
        QCOMPARE(contents(e.out + "/s2.CSV"), kept);
        const bool written = answer != Answer::cancel;
        // S1.csv changes under replace alone: keep both writes "S1 2.csv" beside it, and cancel
        // writes nothing.
        QCOMPARE(contents(e.out + "/S1.csv") == "old", answer != Answer::replace);
        QCOMPARE(e.model.exportSummary().has_value(), written);
        QCOMPARE(e.unsaved(), (QList{!written, !written}));
    }

    void theAlertNamesFourClashes() {
        Exporting e(6);
        for (int i = 1; i <= 6; ++i)
            writeFile(e.out + QStringLiteral("/S%1.csv").arg(i), "old");
        e.run();
        QCOMPARE(e.dialogs.clashTexts, (QStringList{"6 of these files already exist in “out”.",
                                                    "S1.csv\nS2.csv\nS3.csv\nS4.csv"}));
    }

    // A name taken after the user was asked fails the run instead of
    // replacing a file nobody agreed to lose; earlier files stay written.
    void aFileThatAppearsMeanwhileIsNotOverwritten_data() {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("first");
        QTest::newRow("keep both") << Answer::keepBoth << "S1 2.csv";
        QTest::newRow("replace") << Answer::replace << "S1.csv";
    }
    void aFileThatAppearsMeanwhileIsNotOverwritten() {
        QFETCH(Answer, answer);
        QFETCH(QString, first);
        Exporting e(5);
        writeFile(e.out + "/S1.csv", "old");
        e.dialogs.clashAnswer = answer;
        // Runs inside settleClashes, after the clashes were gathered and before the answer is
        // returned, so S3.csv is taken without having been part of the question.
        e.dialogs.whileSettling = [&] { writeFile(e.out + "/S3.csv", "mine"); };
        e.run();
        QCOMPARE(contents(e.out + "/S3.csv"), QByteArray("mine"));
        QVERIFY(contents(e.out + "/" + first).contains("Coffee"));
        QVERIFY(contents(e.out + "/S2.csv").contains("Coffee"));
        // Files are written in statement order: S1 and S2 succeed, S3 fails and S4 is not tried.
        QVERIFY(!QFile::exists(e.out + "/S4.csv"));
        QVERIFY(e.model.errorMessage().value_or(QString()).contains("S3.csv"));
        QVERIFY(!e.model.exportSummary());
        // S1 and S2 stay marked as edited though their files were written: a run that fails
        // partway clears none of the flags.
        QCOMPARE(e.unsaved(), QList<bool>(5, true));
    }

    void cancelledPanelsWriteNothing() {
        Exporting e(2);
        // An empty choice stands for a cancelled panel, which ends the run with neither a summary
        // nor an error.
        e.dialogs.folder.reset();
        e.run();
        QVERIFY(e.files().isEmpty());
        QVERIFY(!e.model.exportSummary() && !e.model.errorMessage());
    }

    void columnTitlesAreTheEnglishTexts() { QCOMPARE(AppModel::exportLabels(), ExportLabels()); }
};

TAMBERLODE_TEST(ExportRunTest)
#include "ExportRunTest.moc"
