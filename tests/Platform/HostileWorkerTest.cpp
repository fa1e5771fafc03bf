#include "Platform/PdfChannel/WorkerProtocol.h"
#include "Platform/PdfDocument.h"
#include "Platform/PdfWorkerPool.h"
#include "Platform/PdfWorkerProcess.h"
#include "Platform/WorkerReply.h"
#include "TamberlodeKit/reading/TextLayer.h"
#include "tests/Patience.h"
#include "tests/Platform/PdfWorkerPoolTestAccess.h"
#include "tests/TestRegistry.h"
#include "tests/support/RawPdf.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>
#include <mutex>

using namespace tamberlode;
using namespace tamberlode::testing;

namespace {

// The descriptors this process holds.
int openDescriptors() {
    return int(QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

using WorkerProtocol::PageBox;

// An answer to opening a document of one page, whose geometry is the one
// given at `index`.
WorkerMessage openAnswer(quint32 index, PageBox media, qint32 rotation) {
    WorkerMessage answer;
    answer.put(quint32(1)).put(media).put(PageBox{0, 0, 612, 792}).put(rotation);
    answer.put(quint32(1)).put(index);
    return answer;
}

QByteArray helloPdf() {
    return rawPdf({RawPage{"0 0 612 792", {}, 0, textAt(72, 700, "Opening Balance 1,234.56")}});
}

// An answer to reading a page of `text` with the characters `entries`.
WorkerMessage charactersAnswer(const QString &text,
                               const std::vector<PdfCharacters::Entry> &entries) {
    WorkerMessage answer;
    answer.put(quint32(text.size())).put(quint32(entries.size()));
    answer.putBytes(text.constData(), text.size() * 2);
    answer.putBytes(entries.data(), qsizetype(entries.size() * sizeof(PdfCharacters::Entry)));
    return answer;
}

// The lines logged under the workers' category while it lives, from
// whichever thread.
class WorkerLog {
public:
    WorkerLog() {
        const std::lock_guard lock(mutex);
        heard.clear();
        previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &context, const QString &message) {
                if (QLatin1String(context.category) == QLatin1String("tamberlode.worker")) {
                    const std::lock_guard lock(mutex);
                    heard << message;
                }
            });
    }
    ~WorkerLog() { qInstallMessageHandler(previous); }
    // The first line that starts with `start`; empty when none does.
    QString line(const QString &start) const {
        const std::lock_guard lock(mutex);
        for (const QString &message : std::as_const(heard))
            if (message.startsWith(start))
                return message;
        return {};
    }

private:
    static inline std::mutex mutex;
    static inline QStringList heard;
    QtMessageHandler previous;
};

// The pool's workers are the hostile worker in `mode` while it lives, and
// none of them is kept ready after.
class HostilePool {
public:
    explicit HostilePool(const QString &mode)
        : m_realWorker(PdfWorkerPool::instance().program()),
          m_realLaunch(PdfWorkerPool::instance().launch()), m_program(m_folder.filePath(mode)) {
        if (m_folder.isValid() && QFile::link(TAMBERLODE_HOSTILE_WORKER, m_program))
            PdfWorkerPool::instance().setProgram(m_program);
    }
    ~HostilePool() {
        PdfWorkerPool::instance().keepReady(PdfWorkerPool::Role::reading, 1);
        PdfWorkerPool::instance().setProgram(m_realWorker, m_realLaunch);
    }
    bool isValid() const { return PdfWorkerPool::instance().program() == m_program; }

private:
    QTemporaryDir m_folder;
    QString m_realWorker;
    PdfWorkerPool::Launch m_realLaunch;
    QString m_program;
};

} // namespace

// Workers that misbehave on purpose, as one a hostile file took over might:
// the application refuses what they send, ends them, and goes on.
class HostileWorkerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The thread that reads workers' standard error holds a descriptor of
        // its own from the first worker on.
        QString error;
        QVERIFY2(PdfWorkerProcess::start(PdfWorkerPool::instance().program().toLocal8Bit(),
                                         PdfWorkerProcess::Role::reading, &error),
                 qPrintable(error));
    }

    void endsAMisbehavingWorker_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("goodCalls"); // answered right before it misbehaves
        QTest::addColumn<QString>("error");
        // Known as soon as the worker ends, not at the end of the wait.
        QTest::newRow("exits at start")
            << "exitsAtStart" << -1 << "the worker did not start: the peer closed the connection";
        QTest::newRow("of another build") << "otherBuild" << -1 << "the worker is of another build";
        // The second answer is there as the next request goes: unasked.
        QTest::newRow("answers twice") << "answersTwice" << 1 << "the worker spoke unasked";
        QTest::newRow("answers another request")
            << "answersAnotherRequest" << 0 << "the worker answered another request";
        QTest::newRow("sends a descriptor")
            << "sendsDescriptor" << 0 << "descriptors that were not expected";
        QTest::newRow("a byte at a time with descriptors")
            << "dripsDescriptors" << 0 << "descriptors that were not expected";
        QTest::newRow("announces more than it sends")
            << "liesAboutLength" << 0 << "no answer in time";
        QTest::newRow("announces too long a message") << "tooLong" << 0 << "message too large";
        QTest::newRow("never answers") << "neverAnswers" << 0 << "no answer in time";
        QTest::newRow("silent after an answer") << "silentAfterAnswer" << 1 << "no answer in time";
        QTest::newRow("drips its answer") << "dripsAnswer" << 0 << "no answer in time";
        QTest::newRow("answers at more length than asked")
            << "longAnswer" << 0 << "message too large";
    }
    void endsAMisbehavingWorker() {
        QFETCH(QString, mode);
        QFETCH(int, goodCalls);
        QFETCH(QString, error);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString program = folder.filePath(mode);
        QVERIFY(QFile::link(TAMBERLODE_HOSTILE_WORKER, program));
        // The pool starts and ends workers for documents in the background.
        QTRY_VERIFY(PdfWorkerPoolTestAccess::settled(PdfWorkerPool::instance()));
        const int descriptors = openDescriptors();

        QString failed;
        std::unique_ptr<PdfWorkerProcess> worker = PdfWorkerProcess::start(
            program.toLocal8Bit(), PdfWorkerProcess::Role::reading, &failed);
        if (goodCalls < 0) {
            QVERIFY(!worker);
            QVERIFY2(failed.startsWith(error), qPrintable(failed));
        } else {
            QVERIFY2(worker, qPrintable(failed));
            WorkerMessage close, reply;
            close.put(WorkerProtocol::Request::close);
            // Room for a few bytes more than the id the worker answers with.
            const qsizetype closeAnswer = WorkerReply::drawAnswerLimit;
            for (int i = 0; i < goodCalls; ++i)
                QVERIFY2(worker->call(close, {}, reply, QDeadlineTimer(patienceMs), &failed,
                                      closeAnswer),
                         qPrintable(failed));
            QVERIFY(!worker->call(close, {}, reply, QDeadlineTimer(500), &failed, closeAnswer));
            QVERIFY2(failed.startsWith(error), qPrintable(failed));
            QVERIFY(!worker->isAlive());
            worker.reset();
        }
        // Nothing it sent stays in the application, nor its standard error
        // once it has ended. (The standard error of a worker ended before
        // may close meanwhile, so fewer is no fault.)
        QTRY_VERIFY(openDescriptors() <= descriptors);
    }

    // Started from a terminal, or with its errors going to a file, the
    // application hands a worker neither: the worker's standard error is a
    // pipe the application reads, and each line shows in its log with the
    // worker's process id and without the control sequences in it.
    void aWorkersStandardErrorIsLogged() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString program = folder.filePath("writesToStandardError");
        QVERIFY(QFile::link(TAMBERLODE_HOSTILE_WORKER, program));
        const WorkerLog log;
        QString failed;
        const std::unique_ptr<PdfWorkerProcess> worker = PdfWorkerProcess::start(
            program.toLocal8Bit(), PdfWorkerProcess::Role::reading, &failed);
        QVERIFY2(worker, qPrintable(failed));
        const QString said =
            QStringLiteral("PDF worker %1: standard error is pipe:").arg(worker->processId());
        QTRY_VERIFY(!log.line(said).isEmpty());
        QVERIFY2(log.line(said).endsWith(" ?]0;retitled?"), qPrintable(log.line(said)));
    }

    // A system where no worker can have a sandbox is told from a damaged
    // file, with the reason, and no file is read there.
    void aWorkerWithoutASandboxIsRefused() {
        const HostilePool pool("hasNoSandbox");
        QVERIFY(pool.isValid());
        QVERIFY(!PdfDocument::fromData(helloPdf(), QDeadlineTimer(patienceMs)));
        QCOMPARE(PdfWorkerPool::instance().sandboxRefused(),
                 "no sandbox: Landlock ruleset: Invalid argument");
    }

    // Taken over by one file, a worker would see every file after it; so
    // each document has workers of its own.
    void aWorkerServesOneDocument() {
        const HostilePool pool("countsDocuments");
        QVERIFY(pool.isValid());
        for (int i = 0; i < 3; ++i) {
            const auto document = PdfDocument::fromData(helloPdf(), QDeadlineTimer(patienceMs));
            QVERIFY(document);
            const QList<PageText> pages = TextLayer::pages(*document);
            QCOMPARE(pages.size(), 1);
            QCOMPARE(pages[0].lines.size(), 1);
            QCOMPARE(pages[0].lines[0].text(), "1");
        }
    }

    void anIdleWorkerSpendingProcessorTimeIsKilled() {
        const WorkerLog log;
        const HostilePool pool("spinsWhenIdle");
        QVERIFY(pool.isValid());
        PdfWorkerPool::instance().keepReady(PdfWorkerPool::Role::reading, 1);
        QTRY_VERIFY(!log.line("killed PDF worker").isEmpty());
        QVERIFY2(log.line("killed PDF worker").contains("of processor time while idle"),
                 qPrintable(log.line("killed PDF worker")));
    }

    // Characters no worker makes, each a reply of a few MB that once took
    // the application's memory by the gigabyte: the page is not read, the
    // worker goes, and the next document reads as ever.
    void aPageOfCharactersNoWorkerMakesIsNotRead_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("overlapping, each the whole text") << "overlappingCharacters";
        QTest::newRow("huge counts, nothing after") << "hugeCounts";
    }
    void aPageOfCharactersNoWorkerMakesIsNotRead() {
        QFETCH(QString, mode);
        const HostilePool pool(mode);
        QVERIFY(pool.isValid());
        const auto document = PdfDocument::fromData(helloPdf(), QDeadlineTimer(patienceMs));
        QVERIFY(document);
        const QList<PageText> pages = TextLayer::pages(*document);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].timedOut);
        QVERIFY(pages[0].lines.isEmpty());
    }

    // An answer to opening as long as a file of megabytes could have, for one
    // of a few hundred bytes: refused as it is announced, before its memory
    // is taken, and the file is not opened.
    void anOpenAnswerLongerThanTheFileAllowsIsRefused() {
        const WorkerLog log;
        const HostilePool pool("hugeOpenAnswer");
        QVERIFY(pool.isValid());
        QVERIFY(!PdfDocument::fromData(helloPdf(), QDeadlineTimer(patienceMs)));
        const QString ended = log.line("a PDF worker ended while opening a document");
        QVERIFY2(ended.endsWith("message too large"), qPrintable(ended));
    }

    // A worker keeps the memory it drew a page into, and writes into it
    // after the application took the image: the image stays as drawn.
    void aDrawnPageStaysAsItWasDrawn() {
        const HostilePool pool("writesAfterDrawing");
        QVERIFY(pool.isValid());
        const auto document = PdfDocument::fromData(helloPdf(), QDeadlineTimer(patienceMs));
        QVERIFY(document);
        const QImage drawn = document->page(0)->renderMediaBox(QSize(61, 79), 0.1);
        QCOMPARE(drawn.pixel(30, 40), qRgb(255, 255, 255));
        // Answered after the worker wrote into every page it drew.
        QVERIFY(!document->page(0)->renderMediaBox(QSize(30, 40), 0.05).isNull());
        QCOMPARE(drawn.pixel(30, 40), qRgb(255, 255, 255));
    }

    void theApplicationGoesOnAfterThem() {
        const auto document = PdfDocument::fromData(helloPdf());
        QVERIFY(document);
        PdfCharacters characters;
        QVERIFY(document->page(0)->readCharacters(characters, QDeadlineTimer(30000)));
        QVERIFY(characters.text.contains("1,234.56"));
    }

    void refusesAnswersNoWorkerGives_data() {
        QTest::addColumn<bool>("open"); // an answer to opening, or else to reading
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("taken");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const PageBox letter{0, 0, 612, 792};
        const quint32 absent = PdfPageGeometries::absent;
        QTest::newRow("page") << true << openAnswer(0, letter, 90).bytes() << true;
        QTest::newRow("page not had") << true << openAnswer(absent, letter, 0).bytes() << true;
        QTest::newRow("page box not a number")
            << true << openAnswer(0, {0, 0, nan, 792}, 0).bytes() << false;
        QTest::newRow("page 1e300 wide")
            << true << openAnswer(0, {0, 0, 1e300, 792}, 0).bytes() << false;
        QTest::newRow("rotation 12345") << true << openAnswer(0, letter, 12345).bytes() << false;
        QTest::newRow("rotation 45") << true << openAnswer(0, letter, 45).bytes() << false;
        QTest::newRow("geometry not given") << true << openAnswer(1, letter, 0).bytes() << false;
        QTest::newRow("more pages than sent")
            << true << WorkerMessage().put(quint32(0)).put(quint32(1000000)).bytes() << false;

        QTest::newRow("geometry given twice") << true
                                              << WorkerMessage()
                                                     .put(quint32(2))
                                                     .put(letter)
                                                     .put(letter)
                                                     .put(qint32(0))
                                                     .put(letter)
                                                     .put(letter)
                                                     .put(qint32(0))
                                                     .put(quint32(2))
                                                     .put(quint32(0))
                                                     .put(quint32(1))
                                                     .bytes()
                                              << false;
        QTest::newRow("more geometries than sent")
            << true << WorkerMessage().put(quint32(4000000000u)).bytes() << false;

        const QRectF box(72, 700, 6, 12);
        const auto entry = [&box](int from, int length) {
            return PdfCharacters::Entry{box, from, length, 0};
        };
        const QString pair = QString::fromUcs4(U"\U0001F600");
        QTest::newRow("characters")
            << false << charactersAnswer("ab", {entry(0, 1), entry(1, 1)}).bytes() << true;
        QTest::newRow("surrogate pair")
            << false << charactersAnswer("a" + pair, {entry(0, 1), entry(1, 2)}).bytes() << true;
        QTest::newRow("none") << false << charactersAnswer("", {}).bytes() << true;
        QTest::newRow("character box not a number")
            << false << charactersAnswer("a", {{QRectF(72, nan, 6, 12), 0, 1, 0}}).bytes() << false;
        QTest::newRow("character box infinite")
            << false << charactersAnswer("a", {{QRectF(72, 700, INFINITY, 12), 0, 1, 0}}).bytes()
            << false;
        QTest::newRow("character past the text")
            << false << charactersAnswer("ab", {entry(0, 1), entry(1, 2)}).bytes() << false;
        QTest::newRow("character before the text")
            << false << charactersAnswer("a", {entry(-1, 1)}).bytes() << false;
        QTest::newRow("characters overlapping")
            << false << charactersAnswer("ab", {entry(0, 2), entry(0, 2)}).bytes() << false;
        QTest::newRow("character the whole text")
            << false << charactersAnswer("abcd", {entry(0, 4)}).bytes() << false;
        QTest::newRow("characters out of order")
            << false << charactersAnswer("ab", {entry(1, 1), entry(0, 1)}).bytes() << false;
        QTest::newRow("text no character covers")
            << false << charactersAnswer("abc", {entry(0, 1), entry(1, 1)}).bytes() << false;
        QTest::newRow("two units not a pair")
            << false << charactersAnswer("ab", {entry(0, 2)}).bytes() << false;
        QTest::newRow("half a pair")
            << false << charactersAnswer(pair, {entry(0, 1), entry(1, 1)}).bytes() << false;
        QTest::newRow("counts with nothing after")
            << false << WorkerMessage().put(quint32(32 << 20)).put(quint32(50000)).bytes() << false;
    }
    void refusesAnswersNoWorkerGives() {
        QFETCH(bool, open);
        QFETCH(QByteArray, answer);
        QFETCH(bool, taken);
        WorkerMessage message(answer);
        if (open) {
            PdfPageGeometries pages;
            QCOMPARE(WorkerReply::takePages(message, pages), taken);
        } else {
            PdfCharacters characters;
            QCOMPARE(WorkerReply::takeCharacters(message, characters), taken);
        }
    }
};

TAMBERLODE_TEST(HostileWorkerTest)
#include "HostileWorkerTest.moc"
