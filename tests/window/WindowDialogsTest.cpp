/*
 * Drives modal dialogs from inside their own event loops. A call that shows a dialog blocks until
 * it closes, so answering() first starts a timer that finds the modal widget and lets the test act
 * on it, then returns what the call returned. The tests cover questions, the open panel and the
 * folder in which panels start. That folder is shared between panels through PanelFolder, so the
 * tests that build a main window create a TemporarySettings before the model and the window.
 */
#include "TamberlodeApp/window/WindowDialogs.h"
#include "MainWindowFixture.h"
#include "TamberlodeApp/window/MainToolbar.h"
#include "TamberlodeApp/window/OpenPanel.h"
#include "TamberlodeApp/window/PanelFolder.h"
#include "TamberlodeKit/reading/SampleStatement.h"
#include "tests/TestRegistry.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::fixtures;

class WindowDialogsTest : public QObject {
    Q_OBJECT

    // Calls `call`, which shows a modal dialog and waits for it to close, and
    // answers the dialog once, when it is of type T and `ready` (if given)
    // says it is: an answer given to a panel still loading its folder, or
    // given again while the first is under way, would start over what the
    // panel does. A failed check in the answer, or a dialog not answered or
    // still open after a long while, rejects whatever is modal, so that the
    // call returns and the test fails instead of hanging.
    template <typename T, typename Call>
    static auto answering(const std::function<void(T *)> &answer, Call call,
                          const std::function<bool(T *)> &ready = {}) {
        QElapsedTimer clock;
        clock.start();
        bool answered = false;
        QTimer timer;
        // The lambda holds the locals by reference. The timer is declared after the clock and the
        // flag and so is destroyed before them, once call() has returned.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // Null before the dialog shows and after it has closed. The time limit is therefore
            // tested only while something modal is up, though the clock has run since before the
            // call.
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            // A failed check in the answer returns from the answer alone and leaves the dialog
            // open; the next tick sees the failure here and closes it.
            const bool failed = QTest::currentTestFailed();
            if (!failed && !clock.hasExpired(testing::patienceMs)) {
                // Null for a modal widget of another type, such as a message box over a panel. It
                // gets no answer and stays up until the time runs out.
                auto *dialog = qobject_cast<T *>(modal);
                if (dialog && !answered && (!ready || ready(dialog))) {
                    answered = true;
                    answer(dialog);
                }
                return;
            }
            // Copied before closing, so that the message below does not touch a widget that
            // closing may have destroyed.
            const QByteArray name = modal->metaObject()->className();
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
            // QFAIL returns from this lambda, not from the test. It also marks the test as failed,
            // so later ticks reject any further modal widget at once, without a second message.
            if (!failed)
                QFAIL(QByteArray(name + (answered ? " still open" : " not ready") + " after " +
                                 QByteArray::number(testing::patienceMs / 1000) + " s")
                          .constData());
        });
        // Must start before the call, which does not return while the dialog is open; the ticks
        // then arrive through the dialog's own event loop.
        timer.start(10);
        return call();
    }

    // The row of `path` in the list of the panel's folder, once the panel
    // shows it there.
    static QModelIndex shownRow(QFileDialog *panel, const QString &path) {
        // Qt's own file dialog gives its list this object name. A native dialog has no such child,
        // so the panel must be one made of Qt widgets.
        const auto *list = panel->findChild<QListView *>("listView");
        const QAbstractItemModel *files = list->model();
        for (int row = 0; row < files->rowCount(list->rootIndex()); ++row) {
            const QModelIndex index = files->index(row, 0, list->rootIndex());
            if (index.data(QFileSystemModel::FilePathRole).toString() == path)
                return index;
        }
        // The file system model loads folders in the background, so a missing row may just not be
        // listed yet. The invalid index lets a caller poll this as its ready check.
        return {};
    }

private slots:
    void questionsAreWindowModalWithCancelFirst_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled with Escape") << false;
    }
    void questionsAreWindowModalWithCancelFirst() {
        QFETCH(bool, confirm);
        TemporarySettings settings;
        AppModel model(true);
        MainWindow window(model, false);
        window.show();
        WindowDialogs dialogs(&window);
        const auto answer = [confirm](QMessageBox *box) {
            QCOMPARE(box->windowModality(), Qt::WindowModal);
            QCOMPARE(box->text(), "Close the window?");
            QCOMPARE(box->informativeText(), "Edits to <i>March</i> are lost.");
            // With Cancel as the default button, pressing Return does not confirm the loss of
            // edits.
            QCOMPARE(box->defaultButton()->text(), "Cancel");
            if (confirm) {
                // The third string given to ask() labels the confirming button, so it is found by
                // its text. Clicking it must make ask() return true, and Escape must make it
                // return false.
                for (QAbstractButton *button : box->buttons())
                    if (button->text() == "Close")
                        button->click();
            } else {
                QTest::keyClick(box, Qt::Key_Escape);
            }
        };
        QCOMPARE(answering<QMessageBox>(answer,
                                        [&] {
                                            return dialogs.ask({"Close the window?",
                                                                "Edits to <i>March</i> are lost.",
                                                                "Close"});
                                        }),
                 confirm);
    }

    // Without the main window on screen a question still shows, over the
    // whole application.
    void aQuestionWithoutTheMainWindow() {
        TemporarySettings settings;
        AppModel model(true);
        MainWindow window(model, false);
        WindowDialogs dialogs(&window);
        // The window exists but was never shown, and that is enough to leave the dialog without a
        // parent.
        QCOMPARE(dialogs.dialogParent(), nullptr);
        const auto answer = [](QMessageBox *box) {
            QCOMPARE(box->windowModality(), Qt::ApplicationModal);
            box->reject();
        };
        QVERIFY(!answering<QMessageBox>(answer, [&] {
            return dialogs.ask({"Quit?", "", "Quit"});
        }));
    }

    void theOpenPanelChoosesFoldersAndFiles() {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir("March"));
        // write() returns a variant, and std::get throws if it holds anything but a string, so the
        // test does not go on without its PDF.
        const QString pdf = std::get<QString>(write(SampleStatement::card, folder.path()));
        OpenPanel panel(nullptr, "Choose statement PDFs, or a folder of them.");
        QCOMPARE(panel.fileMode(), QFileDialog::ExistingFiles);
        QVERIFY(panel.testOption(QFileDialog::DontUseNativeDialog));
        panel.setDirectory(folder.path());
        // On accept, a plain QFileDialog in ExistingFiles mode enters a selected folder instead of
        // returning it; OpenPanel must finish with the folder as its choice.
        panel.selectFile(folder.filePath("March"));
        panel.accept();
        QCOMPARE(panel.result(), int(QDialog::Accepted));
        QCOMPARE(panel.chosen(), QList<QUrl>{QUrl::fromLocalFile(folder.filePath("March"))});

        OpenPanel files(nullptr, QString());
        files.setDirectory(folder.path());
        files.selectFile(pdf);
        files.accept();
        QCOMPARE(files.chosen(), QList<QUrl>{QUrl::fromLocalFile(pdf)});
    }

    void panelsStartAtHomeThenWhereTheLastOneEnded() {
        TemporarySettings settings;
        QTemporaryDir folder;
        QCOMPARE(PanelFolder::startFolder(QString()), QDir::homePath());
        QCOMPARE(PanelFolder::startFolder(folder.path()), folder.path());
        // Nothing creates "gone", so a remembered folder that no longer exists falls back to home,
        // as a null path does.
        QCOMPARE(PanelFolder::startFolder(folder.filePath("gone")), QDir::homePath());

        AppModel model(true);
        MainWindow window(model, false);
        window.show();
        WindowDialogs dialogs(&window);
        const auto exportHere = [&](QFileDialog *panel) {
            QCOMPARE(panel->windowTitle(), "Choose Export Folder");
            QCOMPARE(panel->directory().absolutePath(), QDir::homePath());
            panel->setDirectory(folder.path());
            // accept() is virtual, so calling it through QDialog still runs the file dialog's own
            // version.
            static_cast<QDialog *>(panel)->accept(); // protected in QFileDialog
        };
        QVERIFY(answering<QFileDialog>(exportHere, [&] {
            return dialogs.chooseFolder("Export Here", "Choose a folder for 2 files.");
        }));
        const auto cancel = [&](QFileDialog *panel) {
            // This is a save panel, while the one before chose a folder: the start folder is
            // common to both kinds.
            QCOMPARE(panel->directory().absolutePath(), folder.path());
            panel->reject();
        };
        QVERIFY(!answering<QFileDialog>(
            cancel, [&] { return dialogs.chooseSaveFile("March.csv", "csv", QString()); }));
    }

    // A path typed into a panel is where the next one starts, though the
    // panel itself never went to that folder.
    void theNextPanelStartsWhereATypedPathLed_data() {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("typed"); // in the folder typed to
        QTest::newRow("export folder") << "folder"
                                       << "";
        QTest::newRow("export file") << "save"
                                     << "March.csv";
        QTest::newRow("open") << "open"
                              << "March.pdf";
    }
    void theNextPanelStartsWhereATypedPathLed() {
        QFETCH(QString, panel);
        QFETCH(QString, typed);
        TemporarySettings settings;
        QTemporaryDir folder;
        const QString typedFolder = folder.filePath("typed");
        QVERIFY(QDir().mkpath(typedFolder));
        // The open panel accepts existing files, so this one must be there before its path is
        // typed. March.csv needs no file, as a save panel takes a new name.
        QFile pdf(typedFolder + "/March.pdf");
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.close();
        AppModel model(true);
        MainWindow window(model, false);
        window.show();
        WindowDialogs dialogs(&window);
        const auto typePath = [&](QFileDialog *shown) {
            auto *name = shown->findChild<QLineEdit *>("fileNameEdit");
            QVERIFY(name);
            name->setText(QDir(typedFolder).filePath(typed));
            QTest::keyClick(name, Qt::Key_Return);
        };
        const bool chosen = answering<QFileDialog>(typePath, [&] {
            // The three calls return different types; each is reduced to whether anything was
            // chosen.
            return panel == "folder" ? bool(dialogs.chooseFolder("Export Here", {}))
                   : panel == "save" ? bool(dialogs.chooseSaveFile("March.csv", "csv", {}))
                                     : !dialogs.chooseFilesToOpen({}).isEmpty();
        });
        QVERIFY(chosen);
        // For the two file rows this is the folder holding the typed file, not the path of the
        // file.
        QCOMPARE(PanelFolder::start(), typedFolder);
    }

    void choosingAFolderOpensItsPdfs() {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir("statements"));
        const QString inside = folder.filePath("statements");
        write(SampleStatement::checking, inside);
        write(SampleStatement::card, inside);
        TemporarySettings settings;
        // Starts the panel one level above the PDFs, so that "statements" appears as a row to
        // select. It must come after the temporary settings and before the panel opens.
        PanelFolder::remember(folder.path());
        AppModel model(true);
        MainWindow window(model, false);
        window.show();
        // As a user does: once the panel lists the folder, select the
        // subfolder and press Open.
        const auto listsIt = [&](OpenPanel *panel) { return shownRow(panel, inside).isValid(); };
        const auto chooseTheFolder = [&](OpenPanel *panel) {
            QVERIFY(panel->findChild<QLabel *>()); // the message above the panel
            // listsIt found this row earlier in the same timer tick, so shownRow() gives a valid
            // index here.
            panel->findChild<QListView *>("listView")
                ->selectionModel()
                ->select(shownRow(panel, inside),
                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            QPushButton *open =
                panel->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Open);
            // click() does nothing on a disabled button, and the panel would then stay open until
            // the time limit.
            QVERIFY(open && open->isEnabled());
            open->click();
        };
        answering<OpenPanel>(
            chooseTheFolder, [&] { window.toolbar().open()->trigger(); }, listsIt);
        // Checked before readsFinish() lets the reads end, while both are still under way. The
        // card comes first although it was written second, so the order is not that of creation.
        QCOMPARE(model.reading(),
                 (QStringList{"Northgate Card February 2026", "Riverbend Checking March 2026"}));
        QVERIFY(readsFinish(model));
        QCOMPARE(model.statements().size(), 2);
    }
};

TAMBERLODE_TEST(WindowDialogsTest)
#include "WindowDialogsTest.moc"
