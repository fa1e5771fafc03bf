#include "Platform/PdfBytes.h"
#include "Platform/PdfChannel/SharedMemory.h"
#include "Platform/PdfDocument.h"
#include "Platform/PdfInProcess/InProcessSource.h"
#include "Platform/PdfWorkerPool.h"
#include "Platform/Sandbox/WorkerSandbox.h"
#include "Platform/WorkerSource.h"
#include "TamberlodeKit/reading/TextLayer.h"
#include "tests/Platform/EndlessDrawing.h"
#include "tests/Platform/PdfWorkerPoolTestAccess.h"
#include "tests/TestRegistry.h"
#include "tests/support/HostilePdf.h"
#include "tests/support/RawPdf.h"

#include <QtConcurrent>
#include <QtTest>

#include <signal.h>

#include <cstring>

using namespace tamberlode;
using namespace tamberlode::testing;

Q_DECLARE_METATYPE(tamberlode::PdfDocument::Opener)

namespace {

// Far more than a hostile page is given below, so that only the worker's
// own bounds can end it first.
constexpr qint64 openMs = 20000;
constexpr qint64 pageMs = 1000;

QString pageText(const PageText &page) {
    QStringList lines;
    for (const Line &line : page.lines)
        lines.append(line.text());
    return lines.join('\n');
}

QByteArray helloPdf() {
    return rawPdf({RawPage{"0 0 612 792", {}, 0, textAt(72, 700, "Opening Balance 1,234.56")}});
}

// Until no worker serves a call; every call here has returned, so one that
// still does is a read going on behind the caller's back.
bool noWorkerBusy() {
    return PdfWorkerPool::instance().busyProcessIds().isEmpty();
}

// Field `name` of process `pid`'s status, empty once it has ended.
QByteArray statusOf(qint64 pid, const char *name) {
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(name + QByteArray(":")))
            return line.mid(qsizetype(std::strlen(name)) + 1).trimmed();
    return {};
}

bool forkedOffTemplate(qint64 pid) {
    QFile command(QString("/proc/%1/cmdline").arg(pid));
    return command.open(QIODevice::ReadOnly) &&
           command.readAll().split('\0').contains("--template");
}

QString helloRead() {
    const auto document = PdfDocument::fromData(helloPdf(), QDeadlineTimer(openMs));
    return document ? pageText(TextLayer::page(*document->page(0), 0)) : QString();
}

} // namespace

class PdfWorkerTest : public QObject {
    Q_OBJECT

private slots:
    void startsOnlyAWorkerThatSaysItIsReady() {
        QString error;
        QVERIFY(PdfWorkerProcess::start(PdfWorkerPool::instance().program().toLocal8Bit(),
                                        PdfWorkerProcess::Role::reading, &error));
        // A program that ends at once, as a worker would whose sandbox or
        // libraries failed it.
        QVERIFY(!PdfWorkerProcess::start("/bin/true", PdfWorkerProcess::Role::reading, &error));
        QVERIFY2(error.startsWith("the worker did not start"), qPrintable(error));
    }

    void boundsHostilePages_data() {
        QTest::addColumn<int>("where");
        QTest::newRow("content inflating to 200 MB") << int(BombAt::content);
        QTest::newRow("annotation appearance of 200 MB") << int(BombAt::annotation);
        QTest::newRow("soft mask of 200 MB") << int(BombAt::softMask);
    }
    void boundsHostilePages() {
        QFETCH(int, where);
        const QByteArray pdf = bombPdf(BombAt(where), qint64(200) << 20);
        const auto document = PdfDocument::fromData(pdf, QDeadlineTimer(openMs));
        QVERIFY(document);
        const std::optional<PdfPage> page = document->page(0);
        QVERIFY(page);
        // Neither the read nor the drawing outlives its time, whatever poppler
        // makes of the page: its worker stops itself or is killed.
        PdfCharacters characters;
        QVERIFY(!page->readCharacters(characters, QDeadlineTimer(pageMs)));
        QVERIFY(characters.entries.empty());
        QVERIFY(page->renderMediaBox(QSize(612, 792), 1, QDeadlineTimer(pageMs)).isNull());
        QVERIFY(noWorkerBusy());
        // The document's other calls, and other documents, go on in new workers.
        const auto next = PdfDocument::fromData(helloPdf());
        QVERIFY(next);
        QCOMPARE(pageText(TextLayer::page(*next->page(0), 0)), QString("Opening Balance 1,234.56"));
        QVERIFY(!next->page(0)->renderMediaBox(QSize(612, 792), 1).isNull());
    }

    // Small files made to hold up opening: each opens within the file's time,
    // in a worker and in this process, with the pages that can be had.
    void opensHostileFilesInTime_data() {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<PdfDocument::Opener>("engine");
        QTest::addColumn<QList<bool>>("pages"); // whether each can be had
        // No more pages than the file has objects, as poppler counts them in
        // a table it rebuilt: in blocks of 256.
        QList<bool> onePageOf256(256, false);
        onePageOf256[0] = true;
        for (const auto &[engine, name] : {std::pair(&WorkerSource::open, "in a worker"),
                                           std::pair(&InProcessSource::open, "here")}) {
            QTest::addRow("%s, linearized, claiming 20,000,000 pages", name)
                << linearizedPageCountPdf(20000000) << engine << onePageOf256;
            QTest::addRow("%s, a page tree 60,000 deep", name)
                << deepPageTreePdf(60000) << engine << QList<bool>{false};
            // Where the pages after a node read out of time lie is not known.
            QTest::addRow("%s, a page tree node parsed in circles", name)
                << parseLoopPdf(ParseLoopAt::pagesNode) << engine << QList<bool>{true, false};
        }
    }
    void opensHostileFilesInTime() {
        QFETCH(QByteArray, pdf);
        QFETCH(PdfDocument::Opener, engine);
        QFETCH(QList<bool>, pages);
        QString error;
        const std::shared_ptr<const PdfBytes> bytes = PdfBytes::copy(pdf, &error);
        QVERIFY2(bytes, qPrintable(error));
        PdfOpenStatus failure = PdfOpenStatus::opened;
        const auto document =
            PdfDocument::fromBytes(bytes, QDeadlineTimer(TextLayer::fileBudget), engine, &failure);
        QVERIFY2(document, qPrintable(QString::number(int(failure))));
        QList<bool> had;
        for (int i = 0; i < document->pageCount(); ++i)
            had.append(document->page(i).has_value());
        QCOMPARE(had, pages);
    }

    void saysADocumentTooLargeForAWorkersMemoryIsTooLarge_data() {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<bool>("byOperatorNew");
        // A hint table of 2 GB, which the library reads into memory whole.
        QTest::newRow("a hint table larger than memory holds")
            << linearizedPageCountPdf(1, 2000000000) << true;
        // More rows of 250 MB than the budget holds, in the library's own
        // allocator, which aborts where operator new throws.
        QTest::newRow("the library's allocator fails")
            << predictorRowsPdf(int(workerMemoryBudget / 250000000) + 1) << false;
    }
    void saysADocumentTooLargeForAWorkersMemoryIsTooLarge() {
        QFETCH(QByteArray, pdf);
        QFETCH(bool, byOperatorNew);
#ifdef TAMBERLODE_ADDRESS_SANITIZER
        if (byOperatorNew)
            QSKIP("AddressSanitizer ends a worker whose operator new fails, where it throws in "
                  "other builds.");
#else
        Q_UNUSED(byOperatorNew);
#endif
        if (!workerMemoryLimited)
            QSKIP("The ThreadSanitizer build runs its workers without the memory limit.");
        QString error;
        const std::shared_ptr<const PdfBytes> bytes = PdfBytes::copy(pdf, &error);
        QVERIFY2(bytes, qPrintable(error));
        PdfOpenStatus failure = PdfOpenStatus::opened;
        QVERIFY(!PdfDocument::fromBytes(bytes, QDeadlineTimer(QDeadlineTimer::Forever), &failure));
        QCOMPARE(failure, PdfOpenStatus::tooLarge);
        QVERIFY(PdfDocument::fromData(helloPdf()));
    }

    // A file of a few hundred bytes that names a hundred thousand pages, as
    // its engine has them: a worker's answer with their geometries would be
    // far longer than a file of its size can need, and the application's
    // memory would grow with what the file names, so it is too large to read.
    void aFileNamingMorePagesThanItsSizeAllowsIsTooLarge() {
        const QByteArray pdf = claimedPagesPdf(100000);
        const auto here =
            PdfDocument::fromData(pdf, QDeadlineTimer(openMs), &InProcessSource::open);
        QVERIFY(here);
        QCOMPARE(here->pageCount(), 100000);
        QString error;
        const std::shared_ptr<const PdfBytes> bytes = PdfBytes::copy(pdf, &error);
        QVERIFY2(bytes, qPrintable(error));
        PdfOpenStatus failure = PdfOpenStatus::opened;
        QVERIFY(!PdfDocument::fromBytes(bytes, QDeadlineTimer(openMs), &failure));
        QCOMPARE(failure, PdfOpenStatus::tooLarge);
    }

    void readsAFormDrawnManyTimes() {
        // Every use of the form parses it again; a valid file may do that as
        // often as it likes, within the page's time.
        const auto document = PdfDocument::fromData(formUsedPdf(15000));
        QVERIFY(document);
        // Room for a sanitizer build on a busy machine.
        const PageText page = TextLayer::page(*document->page(0), 0, QDeadlineTimer(30000));
        QVERIFY(!page.timedOut);
        QCOMPARE(pageText(page), QString("Opening Balance 1,234.56"));
    }

    void aCrashedWorkerCostsItsCallAlone() {
        // One file long enough to be caught in the middle of its read, and two
        // that are read beside it.
        const QByteArray slowPdf = scatteredWordsPdf(12, 49000);
        const auto slow = PdfDocument::fromData(slowPdf, QDeadlineTimer(openMs));
        const auto first = PdfDocument::fromData(helloPdf());
        const auto second = PdfDocument::fromData(
            rawPdf({RawPage{"0 0 612 792", {}, 0, textAt(72, 700, "Closing Balance 9.99")}}));
        QVERIFY(slow && first && second);
        // Every read ends before the documents it reads go, however a check fails.
        QFutureSynchronizer<void> reads;
        QFuture<QList<PageText>> slowRead =
            QtConcurrent::run([&] { return TextLayer::pages(*slow); });
        reads.addFuture(QFuture<void>(slowRead));
        // The slow file is the only one read yet: a busy worker serves it.
        PdfWorkerPool &pool = PdfWorkerPool::instance();
        QTRY_VERIFY(!pool.busyDocuments().isEmpty());
        const quint64 slowDocument = pool.busyDocuments().first();
        QFuture<QString> firstRead =
            QtConcurrent::run([&] { return pageText(TextLayer::pages(*first).value(0)); });
        reads.addFuture(QFuture<void>(firstRead));
        QFuture<QString> secondRead =
            QtConcurrent::run([&] { return pageText(TextLayer::pages(*second).value(0)); });
        reads.addFuture(QFuture<void>(secondRead));
        // Whichever worker serves the slow file now, never one it has just
        // handed on to another file.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return PdfWorkerPoolTestAccess::signalWorkerServing(pool, slowDocument, SIGSEGV);
            },
            patienceMs));

        QCOMPARE(firstRead.result(), QString("Opening Balance 1,234.56"));
        QCOMPARE(secondRead.result(), QString("Closing Balance 9.99"));
        const QList<PageText> pages = slowRead.result();
        QCOMPARE(pages.size(), 12);
        // The page being read when its worker crashed is one not read.
        QVERIFY(
            std::any_of(pages.begin(), pages.end(), [](const PageText &p) { return p.timedOut; }));
        QVERIFY(noWorkerBusy());
    }

    void readingWhileDrawingGivesTheSameCharacters() {
        const auto document = PdfDocument::fromData(scatteredWordsPdf(2, 2000));
        QVERIFY(document);
        const std::optional<PdfPage> page = document->page(1);
        const std::optional<QList<PdfCharacter>> alone = page->characters();
        QVERIFY(alone && !alone->isEmpty());
        QFutureSynchronizer<void> drawing;
        drawing.addFuture(QtConcurrent::run([&] {
            for (int i = 0; i < 5; ++i)
                (void)document->page(i % 2)->renderMediaBox(QSize(612, 792), 1);
        }));
        for (int i = 0; i < 5; ++i) {
            const std::optional<QList<PdfCharacter>> again = page->characters();
            QVERIFY(again);
            QCOMPARE(again->size(), alone->size());
            for (qsizetype c = 0; c < alone->size(); ++c) {
                QCOMPARE(again->at(c).text, alone->at(c).text);
                QCOMPARE(again->at(c).box, alone->at(c).box);
            }
        }
    }

    void aDrawingIsHeldToItsOwnDeadlineNotToTheOneThatOpenedTheDocument() {
        const auto document = PdfDocument::fromData(scatteredWordsPdf(2, 200));
        QVERIFY(document);
        // The first drawing opens the document in a drawing worker; drawn or
        // not, its time has run out before the next is asked for.
        const QDeadlineTimer first(pageMs);
        (void)document->page(0)->renderMediaBox(QSize(306, 396), 0.5, first);
        QTRY_VERIFY(first.hasExpired());
        QVERIFY(!document->page(1)->renderMediaBox(QSize(306, 396), 0.5).isNull());
        QVERIFY(!document->page(0)->render(36).isNull());
    }

    // The fresh worker a call takes is replaced once the calls are done, not
    // beside them, where its start would take their processor time.
    void aTakenWorkerIsReplacedOnceTheCallsAreDone() {
        PdfWorkerPool &pool = PdfWorkerPool::instance();
        // A fresh one waits, as after the application's start.
        pool.keepReady(PdfWorkerPool::Role::reading, 1);
        QTRY_VERIFY(PdfWorkerPoolTestAccess::settled(pool) && pool.processCount() > 0);
        const int before = pool.processCount();
        constexpr quint64 document = std::numeric_limits<quint64>::max();
        {
            QString error;
            const PdfWorkerPool::Lease lease =
                pool.take(PdfWorkerPool::Role::reading, document, &error);
            QVERIFY2(lease, qPrintable(error));
            lease->document = document; // as a call that opened its document there
            QCOMPARE(PdfWorkerPoolTestAccess::starting(pool), 0);
            QTest::qWait(3 * PdfWorkerPool::refillQuietMs);
            QCOMPARE(PdfWorkerPoolTestAccess::starting(pool), 0);
        }
        QTRY_VERIFY(PdfWorkerPoolTestAccess::settled(pool));
        // The one that served stays with its document; a fresh one joins it.
        QCOMPARE(pool.processCount(), before + 1);
        pool.closeDocument(document);
    }

    // A worker is forked off the pool's template as a child of the
    // application with a system call filter of its own; a template that ended
    // costs no call, and another takes its place.
    void workersAreForkedOffATemplateThatMayEnd() {
        PdfWorkerPool &pool = PdfWorkerPool::instance();
        QCOMPARE(helloRead(), QString("Opening Balance 1,234.56"));
        {
            EndlessDrawing drawing;
            QTRY_VERIFY(!pool.busyProcessIds().isEmpty());
            const qint64 worker = pool.busyProcessIds().first();
            QVERIFY(forkedOffTemplate(worker));
            QCOMPARE(statusOf(worker, "PPid"),
                     QByteArray::number(QCoreApplication::applicationPid()));
            QCOMPARE(statusOf(worker, "Seccomp"), QByteArray("2"));
            QCOMPARE(statusOf(worker, "NoNewPrivs"), QByteArray("1"));
            QVERIFY(PdfWorkerPoolTestAccess::signalWorkerServing(pool, pool.busyDocuments().first(),
                                                                 SIGKILL));
        }
        // The template runs unfiltered, as it forks.
        const qint64 ended = PdfWorkerPoolTestAccess::templateProcess(pool);
        QVERIFY(forkedOffTemplate(ended));
        QCOMPARE(statusOf(ended, "Seccomp"), QByteArray("0"));
        QVERIFY(::kill(pid_t(ended), SIGKILL) == 0);
        QTRY_VERIFY(helloRead() == "Opening Balance 1,234.56" &&
                    PdfWorkerPoolTestAccess::templateProcess(pool) > 0 &&
                    PdfWorkerPoolTestAccess::templateProcess(pool) != ended);
    }

    // Workers asked for while one of the program before fails to start are
    // still started.
    void aWorkerOfTheProgramBeforeFailingToStartLosesNoneAskedFor() {
        PdfWorkerPool &pool = PdfWorkerPool::instance();
        const QString worker = pool.program();
        const PdfWorkerPool::Launch launch = pool.launch();
        QTemporaryDir folder;
        QFile failing(folder.filePath("fails-slowly"));
        QVERIFY(failing.open(QIODevice::WriteOnly));
        failing.write("#!/bin/sh\nsleep 1\nexit 1\n");
        failing.close();
        QVERIFY(failing.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        pool.setProgram(failing.fileName());
        pool.keepReady(PdfWorkerPool::Role::reading, 1);
        QTRY_COMPARE(PdfWorkerPoolTestAccess::starting(pool), 1);
        pool.setProgram(worker, launch);
        pool.keepReady(PdfWorkerPool::Role::reading, 1);
        QTRY_VERIFY(PdfWorkerPoolTestAccess::settled(pool) && pool.processCount() > 0);
    }

    void pixelMemoryLetGoIsFreedWhereAWorkerKeepsItMapped() {
        constexpr qsizetype size = 1 << 20;
        QString error;
        std::optional<SharedMemory> memory = SharedMemory::writable(size, &error);
        QVERIFY2(memory, qPrintable(error));
        // Mapped as a worker keeps the memory it drew the last page into.
        const std::optional<MappedMemory> kept =
            MappedMemory::map(memory->fd(), size, true, &error);
        QVERIFY2(kept, qPrintable(error));
        std::memset(kept->data(), 0xab, size);
        memory.reset();
        QCOMPARE(kept->data()[0], uchar(0));
        QCOMPARE(kept->data()[size - 1], uchar(0));
    }

    void drawsEachPageAloneIntoMemoryUsedBefore_data() {
        QTest::addColumn<bool>("mediaBox");
        QTest::newRow("preview of the media box") << true;
        QTest::newRow("page at a resolution") << false;
    }
    void drawsEachPageAloneIntoMemoryUsedBefore() {
        QFETCH(bool, mediaBox);
        const auto drawn = [mediaBox](const PdfDocument &document) {
            const std::optional<PdfPage> page = document.page(0);
            return mediaBox ? page->renderMediaBox(QSize(306, 396), 0.5) : page->render(36);
        };
        const auto written = PdfDocument::fromData(helloPdf());
        const QByteArray blankPdf = rawPdf({RawPage{"0 0 612 792", {}, 0, ""}});
        const auto blank = PdfDocument::fromData(blankPdf);
        QVERIFY(written && blank);
        // The memory the first page was drawn into goes back as soon as the
        // image is copied out of it, and is used again for the second: nothing
        // of what was drawn there before shows.
        QVERIFY(!drawn(*written).isNull());
        const QImage second = drawn(*blank);
        const auto here =
            PdfDocument::fromData(blankPdf, QDeadlineTimer(openMs), &InProcessSource::open);
        QCOMPARE(second, drawn(*here));
    }
};

// Shutting the pool down is for good, so it has a process of its own.
class PdfWorkerQuitTest : public QObject {
    Q_OBJECT

private slots:
    void quittingEndsAPageBeingDrawn() {
        EndlessDrawing drawing;
        QVERIFY(drawing.page);
        QTRY_VERIFY(!PdfWorkerPool::instance().busyProcessIds().isEmpty());
        PdfWorkerPool::instance().shutdown();
        // The drawing ends with its worker, long before its own time is up.
        QVERIFY(QTest::qWaitFor([&] { return drawing.image.isFinished(); },
                                WorkerSource::callLimitMs / 2));
        QVERIFY(drawing.image.result().isNull());
        QCOMPARE(PdfWorkerPool::instance().processCount(), 0);
        QVERIFY(!PdfDocument::fromData(helloPdf()));
    }
};

TAMBERLODE_TEST(PdfWorkerTest)
TAMBERLODE_TEST(PdfWorkerQuitTest)
#include "PdfWorkerTest.moc"
