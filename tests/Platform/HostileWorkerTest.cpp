#include "Platform/PdfChannel/WorkerProtocol.h"
#include "Platform/PdfDocument.h"
#include "Platform/PdfWorkerPool.h"
#include "Platform/PdfWorkerProcess.h"
#include "Platform/WorkerReply.h"
#include "tests/TestRegistry.h"
#include "tests/support/RawPdf.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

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

// An answer to reading a page of the text "ab" with one character.
WorkerMessage readAnswer(PdfCharacters::Entry entry) {
    WorkerMessage answer;
    const QString text = "ab";
    answer.put(quint32(text.size())).put(quint32(1)).putBytes(text.constData(), text.size() * 2);
    answer.put(entry);
    return answer;
}

} // namespace

// Workers that misbehave on purpose, as one a hostile file took over might:
// the application refuses what they send, ends them, and goes on.
class HostileWorkerTest : public QObject {
    Q_OBJECT

private slots:
    void endsAMisbehavingWorker_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("goodCalls"); // answered right before it misbehaves
        QTest::addColumn<QString>("error");
        QTest::newRow("exits at start") << "exitsAtStart" << -1 << "the worker did not start";
        QTest::newRow("of another build") << "otherBuild" << -1 << "the worker is of another build";
        QTest::newRow("answers twice")
            << "answersTwice" << 1 << "the worker answered another request";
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
    }
    void endsAMisbehavingWorker() {
        QFETCH(QString, mode);
        QFETCH(int, goodCalls);
        QFETCH(QString, error);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString program = folder.filePath(mode);
        QVERIFY(QFile::link(TAMBERLODE_HOSTILE_WORKER, program));
        const int descriptors = openDescriptors();

        QString failed;
        QElapsedTimer started;
        started.start();
        std::unique_ptr<PdfWorkerProcess> worker = PdfWorkerProcess::start(
            program.toLocal8Bit(), PdfWorkerProcess::Role::reading, &failed);
        if (goodCalls < 0) {
            QVERIFY(!worker);
            QVERIFY2(failed.startsWith(error), qPrintable(failed));
            // Known as soon as the worker ends, not at the end of the wait.
            QVERIFY(started.elapsed() < PdfWorkerProcess::startLimitMs / 2);
        } else {
            QVERIFY2(worker, qPrintable(failed));
            WorkerMessage close, reply;
            close.put(WorkerProtocol::Request::close);
            for (int i = 0; i < goodCalls; ++i)
                QVERIFY(worker->call(close, {}, reply, QDeadlineTimer(5000), &failed));
            QVERIFY(!worker->call(close, {}, reply, QDeadlineTimer(500), &failed));
            QVERIFY2(failed.startsWith(error), qPrintable(failed));
            QVERIFY(!worker->isAlive());
            worker.reset();
        }
        // Nothing it sent stays in the application.
        QCOMPARE(openDescriptors(), descriptors);
    }

    void theApplicationGoesOnAfterThem() {
        const auto document = PdfDocument::fromData(
            rawPdf({RawPage{"0 0 612 792", {}, 0, textAt(72, 700, "Opening Balance 1,234.56")}}));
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

        QTest::newRow("character")
            << false << readAnswer({QRectF(72, 700, 6, 12), 0, 1, 0}).bytes() << true;
        QTest::newRow("character box not a number")
            << false << readAnswer({QRectF(72, nan, 6, 12), 0, 1, 0}).bytes() << false;
        QTest::newRow("character box infinite")
            << false << readAnswer({QRectF(72, 700, INFINITY, 12), 0, 1, 0}).bytes() << false;
        QTest::newRow("character past the text")
            << false << readAnswer({QRectF(72, 700, 6, 12), 1, 2, 0}).bytes() << false;
        QTest::newRow("character before the text")
            << false << readAnswer({QRectF(72, 700, 6, 12), -1, 1, 0}).bytes() << false;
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
