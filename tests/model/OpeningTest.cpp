/*
 * Runs AppModel::open() and its helpers against files, folders, links and devices laid out in a
 * temporary folder for each test. The first tests check which URLs a drop expands to; the others
 * follow an open to its end. A typical test makes its files, announces the log lines it expects,
 * calls open(), waits in readsFinish() and then compares statements, selection and error message.
 * What open() settles at once, such as reading(), is checked before that wait. The tests share
 * nothing but the settings folder, which is set up before the first of them.
 */
#include "Platform/PdfDocument.h"
#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeKit/reading/SampleStatement.h"
#include "tests/TestRegistry.h"
#include "tests/model/ModelFixtures.h"
#include "tests/support/RawPdf.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <sys/stat.h>

using namespace tamberlode;
using namespace tamberlode::fixtures;

namespace {

// Makes the parent folders too, so a test can name a nested path directly. The default content
// will do where only names matter or where the read is meant to fail. A QVERIFY that fails in here
// returns from this helper alone; the calling test runs on.
void writeFile(const QString &path, const QByteArray &data = "not a PDF") {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Paths relative to `root` keep the temporary folder's name out of the expected lists. Order and
// duplicates are kept, so a comparison checks those as well.
QStringList localPaths(const QList<QUrl> &urls, const QString &root) {
    QStringList paths;
    for (const QUrl &url : urls)
        paths << QDir(root).relativeFilePath(url.toLocalFile());
    return paths;
}

} // namespace

class OpeningTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_settings;

private slots:
    // Qt Test calls this once, before the first test. The folder is a member because it has to
    // last until the final test is done.
    void initTestCase() { useTemporarySettings(m_settings); }

    void folderTreeOrder() {
        QTemporaryDir dir;
        const QString root = dir.filePath("drop");
        // Each name tests one rule: "b 10" and "b 2" need numeric order, "C.PDF" needs case
        // ignored in both sorting and suffix, "x.pdf" is a folder despite its name, and the dotted
        // file and folder are to be left out.
        for (const char *name : {"b 10.pdf", "b 2.pdf", "a/z.pdf", ".hidden.pdf", ".dot/q.pdf",
                                 "x.pdf/inner.pdf", "notes.txt", "C.PDF"})
            writeFile(root + "/" + name);
        // Lies outside `root`, so o.pdf could turn up in the result only if one of the two links
        // to its folder were followed.
        writeFile(dir.filePath("elsewhere/o.pdf"));
        QVERIFY(QFile::link(dir.filePath("elsewhere"), root + "/linked"));
        QVERIFY(QFile::link(dir.filePath("elsewhere"), root + "/linked.pdf"));
        // Only regular files are statements, whatever a link or a name says.
        QVERIFY(QFile::link("/dev/zero", root + "/zero.pdf"));
        // Opening a FIFO for reading blocks until someone writes to it, so a listing that opened
        // its candidates would hang here.
        QCOMPARE(::mkfifo(QFile::encodeName(root + "/pipe.pdf").constData(), 0600), 0);

        // Neither ".given.pdf" nor "missing.pdf" is ever created. The first is dropped for its
        // hidden name, while the second is kept, so that its read can report it as gone.
        const QList<QUrl> urls{QUrl::fromLocalFile(root + "/b 2.pdf"), QUrl::fromLocalFile(root),
                               QUrl::fromLocalFile(root + "/.given.pdf"),
                               QUrl::fromLocalFile(root + "/missing.pdf")};
        // The URLs expand in the order given: "b 2.pdf" by itself, then the folder's five files,
        // then "missing.pdf". "b 2.pdf" therefore appears twice, since duplicates are not removed
        // at this stage.
        QCOMPARE(localPaths(AppModel::pdfURLs(urls), root),
                 (QStringList{"b 2.pdf", "a/z.pdf", "b 2.pdf", "b 10.pdf", "C.PDF",
                              "x.pdf/inner.pdf", "missing.pdf"}));
    }

    // A link to a folder (a Documents folder on another disk) opens the folder
    // it names; inside it, linked folders are still not entered, so a link
    // back up makes no loop.
    void aLinkToAFolderOpensThatFolder() {
        QTemporaryDir dir;
        const QString statements = dir.filePath("disk/statements");
        // Has to come before the links, two of which are placed inside the folder this call fills.
        const QString pdf = samplePdf(SampleStatement::checking, statements);
        writeFile(dir.filePath("disk/elsewhere/other.pdf"));
        QVERIFY(QFile::link(dir.filePath("disk/elsewhere"), statements + "/linked"));
        QVERIFY(QFile::link(statements, dir.filePath("statements")));
        // Closes a circle: statements/loop leads to the outer link, which leads back to the folder
        // holding loop.
        QVERIFY(QFile::link(dir.filePath("statements"), statements + "/loop"));
        const QUrl link = QUrl::fromLocalFile(dir.filePath("statements"));

        // The result keeps the path through the link, "statements/…", and not the
        // "disk/statements/…" it resolves to.
        QCOMPARE(localPaths(AppModel::pdfURLs({link}), dir.path()),
                 QStringList{"statements/" + QFileInfo(pdf).fileName()});
        AppModel model(false);
        model.open({link});
        QVERIFY(!model.errorMessage());
        QVERIFY(readsFinish(model));
        QCOMPARE(model.statements().size(), 1);
        QCOMPARE(model.selected()->name, title(SampleStatement::checking));
    }

    void nothingToOpen_data() {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QString>("message");
        // Shared by two rows: an empty list of URLs gets the same sentence as a file of the wrong
        // kind.
        const QString noPdf = QStringLiteral("That isn’t a PDF. Drop statements saved as PDFs.");
        // The text file comes first in the list, yet the folder decides which message is shown.
        QTest::newRow("folder without PDFs") << QStringList{"notes.txt", "folder"}
                                             << QStringLiteral("There are no PDFs in that folder.");
        QTest::newRow("a text file") << QStringList{"notes.txt"} << noPdf;
        QTest::newRow("nothing at all") << QStringList{} << noPdf;
    }
    void nothingToOpen() {
        QFETCH(QStringList, inputs);
        QFETCH(QString, message);
        QTemporaryDir dir;
        writeFile(dir.filePath("notes.txt"));
        writeFile(dir.filePath("folder/readme.txt"));
        QList<QUrl> urls;
        for (const QString &input : inputs)
            urls << QUrl::fromLocalFile(dir.filePath(input));
        AppModel model(false);
        model.open(urls);
        // Checked with no wait for reads: with nothing to read, the message must be there when
        // open() returns.
        QCOMPARE(model.errorMessage(), message);
        QVERIFY(model.reading().isEmpty());
    }

    // The two rows stand on either side of the limit: 100 files fit exactly, 101 leave one over.
    void atMostAHundredPerOpen_data() {
        QTest::addColumn<int>("files");
        QTest::newRow("100") << 100;
        QTest::newRow("101") << 101;
    }
    void atMostAHundredPerOpen() {
        QFETCH(int, files);
        QTemporaryDir dir;
        QStringList names;
        // The numbers are not padded, so plain text order would put s10 and s100 before s2 and a
        // different hundred would be picked. `names` leaves out the suffix because reading() does
        // too.
        for (int i = 1; i <= files; ++i) {
            names << QStringLiteral("s%1").arg(i);
            writeFile(dir.filePath(names.last() + ".pdf"));
        }
        AppModel model(false);
        model.open({QUrl::fromLocalFile(dir.path())});
        // Set before open() returns; natural order puts s100 after s99.
        QCOMPARE(model.reading(), names.first(100));
        if (files > 100)
            QCOMPARE(
                model.errorMessage(),
                QStringLiteral("Opened the first 100 PDFs. Open the others in smaller batches."));
        else
            QVERIFY(!model.errorMessage());
        QVERIFY(readsFinish(model));
        // Both rows read 100 files that are not PDFs, so both messages end alike: 96 counted
        // leaves four named. Had the 101st file been read as well, the count would be 97.
        QVERIFY(model.statements().isEmpty());
        // The failures name the first files and count the rest.
        QVERIFY2(model.errorMessage()->endsWith(
                     "and 96 others couldn’t be opened as PDFs. They may be damaged or "
                     "password-protected."),
                 qPrintable(*model.errorMessage()));
    }

    void unreadableFilesAreReported_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("reason"); // as logged
        testing::RawPage page;
        page.content = testing::textAt(72, 700, "x");
        QTest::newRow("garbage") << QByteArray("%PDF-1.4 then nothing") << "notPdf";
        QTest::newRow("locked") << testing::rawPdf({page}, testing::Encryption::password)
                                << "locked";
        // Read as if not encrypted, it would be an empty statement.
        QTest::newRow("unknown encryption")
            << testing::rawPdf({page}, testing::Encryption::unknownRevision) << "locked";
        // Given by name: what stands there is looked at, never read blindly.
        QTest::newRow("device") << QByteArray() << "unreadable";
        // The device, fifo and huge rows carry no data because the test builds those files itself,
        // going by the row's name.
        QTest::newRow("fifo") << QByteArray() << "unreadable";
        // Too large to open is said as such.
        QTest::newRow("huge") << QByteArray() << "tooLarge";
    }
    // The row's name serves three times: it picks the kind of file to make, names that file, and
    // is the name expected in the message.
    void unreadableFilesAreReported() {
        QFETCH(QByteArray, data);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        const QString path = dir.filePath(name + ".pdf");
        if (name == "device") {
            // /dev/zero has no end, so a read that went on until the end of the file would not
            // return.
            QVERIFY(QFile::link("/dev/zero", path));
        } else if (name == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            writeFile(path, data);
            // One byte over the limit is the smallest size that must be refused.
            if (name == "huge") // sparse: no room taken on the disk
                QVERIFY(QFile(path).resize(PdfDocument::maxFileSize + 1));
        }
        // Must be set before open(), and fails the test if no such line is logged. The path is
        // escaped because its dots would otherwise match any character; the pattern is open at the
        // end, so more text may follow the reason.
        QTest::ignoreMessage(QtInfoMsg,
                             QRegularExpression("^no statement read from " +
                                                QRegularExpression::escape(path) + ": " + reason));
        AppModel model(false);
        model.open({QUrl::fromLocalFile(dir.filePath(name + ".pdf"))});
        QVERIFY(readsFinish(model));
        // Only "tooLarge" has a sentence of its own; "notPdf", "locked" and "unreadable" share the
        // other one.
        QCOMPARE(model.errorMessage(),
                 (reason == "tooLarge"
                      ? QStringLiteral("“%1” couldn’t be opened. It’s too large to read.")
                      : QStringLiteral("“%1” couldn’t be opened as a PDF. It may be damaged or "
                                       "password-protected."))
                     .arg(name));
        QVERIFY(model.statements().isEmpty());
    }

    // Files of one batch that fail alike are all named, in the order their
    // reads finish; a failure of another kind, or after the message was
    // closed, starts afresh.
    void severalUnopenedFilesAreAllNamed() {
        QTemporaryDir dir;
        testing::RawPage page;
        page.content = testing::textAt(72, 700, "x");
        QList<QUrl> locked;
        for (const char *name : {"first", "second", "third"}) {
            writeFile(dir.filePath(QString::fromLatin1(name) + ".pdf"),
                      testing::rawPdf({page}, testing::Encryption::password));
            locked.append(QUrl::fromLocalFile(dir.filePath(QString::fromLatin1(name) + ".pdf")));
        }
        // Each call accounts for a single message, hence one per file. The pattern stops short of
        // the path because the reads may finish in any order.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^no statement read from "));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^no statement read from "));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^no statement read from "));
        AppModel model(false);
        QStringList order;
        // Records the order of finishing: a name that has left reading() is appended once. This
        // relies on all three names being in reading() when the signal first comes, as a name not
        // yet added would count as finished.
        connect(&model, &AppModel::readingChanged, [&] {
            for (const char *name : {"first", "second", "third"})
                if (!model.reading().contains(QString::fromLatin1(name)) &&
                    !order.contains(QString::fromLatin1(name)))
                    order.append(QString::fromLatin1(name));
        });
        model.open(locked);
        QVERIFY(readsFinish(model));
        QCOMPARE(model.errorMessage(),
                 QStringLiteral("“%1”, “%2”, and “%3” couldn’t be opened as PDFs. They may be "
                                "damaged or password-protected.")
                     .arg(order.at(0), order.at(1), order.at(2)));

        // Closed, the next failure is named alone.
        model.setErrorMessage(std::nullopt);
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^no statement read from "));
        // gone.pdf was never written, so this read fails for another reason than the three before
        // it.
        model.open({QUrl::fromLocalFile(dir.filePath("gone.pdf"))});
        QVERIFY(readsFinish(model));
        QCOMPARE(model.errorMessage(),
                 QStringLiteral("“gone” couldn’t be opened because it no longer exists. It may "
                                "have been moved, renamed or deleted."));
    }

    // A batch that fails in different ways names every file with its own
    // reason, a sentence for each reason in the order it was first met.
    void aMixedBatchNamesEveryFileWithItsReason() {
        QTemporaryDir dir;
        testing::RawPage page;
        page.content = testing::textAt(72, 700, "x");
        QList<QUrl> urls{QUrl::fromLocalFile(dir.filePath("gone.pdf"))};
        for (const char *name : {"first", "second"}) {
            const QString path = dir.filePath(QString::fromLatin1(name) + ".pdf");
            writeFile(path, testing::rawPdf({page}, testing::Encryption::password));
            urls.append(QUrl::fromLocalFile(path));
        }
        // The missing file logs a line too, which makes three with the two locked ones.
        for (int i = 0; i < 3; ++i)
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^no statement read from "));
        AppModel model(false);
        QStringList order;
        connect(&model, &AppModel::readingChanged, [&] {
            for (const QString name : {"gone", "first", "second"})
                if (!model.reading().contains(name) && !order.contains(name))
                    order.append(name);
        });
        model.open(urls);
        QVERIFY(readsFinish(model));
        // Only the order of the two locked files matters for the sentence that names them both.
        order.removeOne("gone");
        const QString gone = "“gone” couldn’t be opened because it no longer exists. It may have "
                             "been moved, renamed or deleted.";
        const QString locked = QStringLiteral("“%1” and “%2” couldn’t be opened as PDFs. They may "
                                              "be damaged or password-protected.")
                                   .arg(order.at(0), order.at(1));
        const QString message = model.errorMessage().value_or(QString());
        // Either sentence may lead. If the reads finish as first, gone, second, the locked
        // sentence comes first and still names both files, since a later failure joins the
        // sentence for its reason.
        QVERIFY2(message == gone + ' ' + locked || message == locked + ' ' + gone,
                 qPrintable(message));
    }

    void readsAtOnceSelectTheLastToFinish() {
        QTemporaryDir dir;
        const QString checking = samplePdf(SampleStatement::checking, dir.path());
        const QString card = samplePdf(SampleStatement::card, dir.path());
        AppModel model(false);
        QStringList finished;
        // Reads the selected statement's name each time, so a selection must exist whenever the
        // signal comes.
        connect(&model, &AppModel::selectedIDChanged, [&] { finished << model.selected()->name; });
        model.open({QUrl::fromLocalFile(checking), QUrl::fromLocalFile(card)}, DateOrder::dayFirst);
        // Both files are still being read when open() returns, so neither had to wait for the
        // other to finish.
        QCOMPARE(model.reading().size(), 2);
        QVERIFY(readsFinish(model));
        QCOMPARE(model.statements().size(), 2);
        QCOMPARE(finished.size(), 2);
        QCOMPARE(model.selected()->name, finished.last());
        // Statements are listed in the order their reads finish, not in the order the files were
        // given.
        QCOMPARE(model.statements().last().name, finished.last());
        QCOMPARE(model.statements().first().dateOrder, DateOrder::dayFirst);
        QVERIFY(!model.errorMessage());
    }

    void aCopyUnderAnotherNameSelectsTheOriginal() {
        QTemporaryDir dir;
        const QString checking = samplePdf(SampleStatement::checking, dir.path());
        const QString card = samplePdf(SampleStatement::card, dir.path());
        QVERIFY(QFile::copy(checking, dir.filePath("copy.pdf")));
        AppModel model(false);
        QVERIFY(openAndRead(model, checking));
        const QUuid original = model.selectedID();
        QVERIFY(openAndRead(model, card));
        // Shows that the card took over the selection; otherwise the last comparison would hold
        // even if opening the copy selected nothing.
        QVERIFY(model.selectedID() != original);
        QVERIFY(openAndRead(model, dir.filePath("copy.pdf")));
        // The copy has the same bytes as the first file, so it adds no third statement.
        QCOMPARE(model.statements().size(), 2);
        QCOMPARE(model.selectedID(), original);
    }

    void theOpenPanelOpensAChosenFolder() {
        QTemporaryDir dir;
        // The PDF lies one level below the chosen folder, so it is found only if subfolders are
        // searched.
        samplePdf(SampleStatement::checking, dir.filePath("chosen/inner"));
        AppModel model(false);
        ScriptedDialogs &dialogs = script(model);
        // The answer has to be in place before showOpenPanel() asks for it.
        dialogs.filesToOpen = {QUrl::fromLocalFile(dir.filePath("chosen"))};
        model.showOpenPanel();
        QCOMPARE(dialogs.openMessage,
                 QStringLiteral("Choose statement PDFs, or a folder of them. They are only "
                                "read, never changed."));
        QVERIFY(readsFinish(model));
        QCOMPARE(model.statements().size(), 1);
        QCOMPARE(model.selected()->name, title(SampleStatement::checking));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the .moc include has to come after its
// definition.
TAMBERLODE_TEST(OpeningTest)
#include "OpeningTest.moc"
