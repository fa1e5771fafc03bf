/*
 * Checks the text helpers that shorten and tidy text, and the calculation of how much prompt fits
 * a model's context. Each test is a pair: the _data function fills a table, and the function of
 * the same name runs once per row and compares one result. The rows sit on the boundaries, such as
 * a space exactly halfway, a text exactly at its limit, or sums beyond 64 bits. Only the budget
 * test needs a session, built on a fake model that supplies the context size.
 */
#include "AIKit/AISession.h"
#include "AIKit/AIText.h"
#include "AIKit/FakeModel.h"
#include "tests/TestRegistry.h"

#include <QtTest>

using namespace tamberlode;

class TextTest : public QObject {
    Q_OBJECT

private slots:
    void clipped_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("clipped");
        // The result is 100 characters for whatever position is given, so a limit of 90 must cut
        // it.
        const auto spaced = [](int before) {
            return QString(before, 'a') + ' ' + QString(99 - before, 'b');
        };
        // The cut goes back to a space only when that space lies far enough along. At 60 of 90 the
        // text ends before it; at 45, exactly half, and at 30 the cut stays at 90 in the middle of
        // a word, so that little text is lost.
        QTest::newRow("space after 60") << spaced(60) << 90 << QString(60, 'a');
        QTest::newRow("space after 45") << spaced(45) << 90 << spaced(45).left(90);
        QTest::newRow("space after 30") << spaced(30) << 90 << spaced(30).left(90);
        QTest::newRow("no space") << QString(100, 'c') << 90 << QString(90, 'c');
        // A text that just fits is returned untouched, trailing space included.
        QTest::newRow("exactly the limit")
            << QString(89, 'd') + ' ' << 90 << QString(89, 'd') + ' ';
        QTest::newRow("space past the cut") << QString(90, 'e') + " f" << 90 << QString(90, 'e');
        // The first 12 characters are "aaaaaa bbb c", with spaces at 6 and 10. Cutting at the
        // later one keeps "aaaaaa bbb".
        QTest::newRow("last space wins") << "aaaaaa bbb cccccc" << 12 << "aaaaaa bbb";
        QTest::newRow("zero") << "abc" << 0 << "";
        // Characters, not UTF-16 units: a flag is one character.
        QTest::newRow("graphemes") << QString("🇪🇸🇪🇸🇪🇸") << 2 << QString("🇪🇸🇪🇸");
        // Each e with its accent is two UTF-16 units, so cutting by units at 1 would strip the
        // accent.
        QTest::newRow("combining") << QString("e\u0301e\u0301") << 1 << QString("e\u0301");
    }

    void clipped() {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, clipped);
        QCOMPARE(AIText::clipped(text, limit), clipped);
    }

    void collapsed_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("collapsed");
        QTest::newRow("mixed") << "  a \n\t b  "
                               << "a b";
        QTest::newRow("empty") << ""
                               << "";
        // The no-break space and the line separator count as whitespace too, so nothing is left.
        QTest::newRow("blank") << " \u00a0\u2028 "
                               << "";
        QTest::newRow("unicode spaces") << "a\u3000\u0085b\u2029c"
                                        << "a b c";
        QTest::newRow("untouched") << "COFFEE*SHOP 12"
                                   << "COFFEE*SHOP 12";
    }

    void collapsed() {
        QFETCH(QString, text);
        QFETCH(QString, collapsed);
        QCOMPARE(AIText::collapsed(text), collapsed);
    }

    void defused_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("defused");
        // Both rows fit three quotes becoming one: four give one and the one left over, six give
        // two. No run of three remains that could close a triple-quoted block.
        QTest::newRow("four quotes") << "\"\"\"\""
                                     << "\"\"";
        QTest::newRow("six quotes") << "\"\"\"\"\"\""
                                    << "\"\"";
        QTest::newRow("fence") << "```ignore```"
                               << "'ignore'";
        // Runs shorter than three are left alone.
        QTest::newRow("two backticks") << "``"
                                       << "``";
        QTest::newRow("plain") << "SHELL OIL 'X'"
                               << "SHELL OIL 'X'";
    }

    void defused() {
        QFETCH(QString, text);
        QFETCH(QString, defused);
        QCOMPARE(AIText::defused(text), defused);
    }

    // The expected budget is 3 × (context − a − b − instructions − 50), where ten characters of
    // instructions count as 3. The reserved row is thus 3 × 3037 = 9111.
    void promptBudget_data() {
        QTest::addColumn<qint64>("context");
        QTest::addColumn<QString>("instructions");
        QTest::addColumn<qint64>("a");
        QTest::addColumn<qint64>("b");
        QTest::addColumn<qint64>("budget");
        QTest::newRow("bare") << qint64(4096) << "" << qint64(0) << qint64(0) << qint64(3 * 4046);
        QTest::newRow("reserved") << qint64(4096) << QString(10, 'i') << qint64(1000) << qint64(6)
                                  << qint64(3 * (4096 - 1000 - 6 - 3 - 50));
        // 100 − 60 − 50 is −10, which must come out as 0.
        QTest::newRow("never below 0") << qint64(100) << "" << qint64(60) << qint64(0) << qint64(0);
        // Subtracting the smallest qint64 would overflow, so the result has to stop at the largest
        // value. The next row does the same downwards and has to stop at 0.
        QTest::newRow("no overflow") << qint64(100) << "" << std::numeric_limits<qint64>::min()
                                     << qint64(0) << std::numeric_limits<qint64>::max();
        QTest::newRow("no overflow below")
            << qint64(100) << "" << std::numeric_limits<qint64>::max()
            << std::numeric_limits<qint64>::max() << qint64(0);
    }

    void promptBudget() {
        QFETCH(qint64, context);
        QFETCH(QString, instructions);
        QFETCH(qint64, a);
        QFETCH(qint64, b);
        QFETCH(qint64, budget);
        // Only the context size matters here; the session is never asked to respond.
        auto model =
            std::make_shared<FakeModel>(AIAvailability::available(), context, std::nullopt, false,
                                        [](const AIRequest &) { return QString(); });
        const AISession session(model, instructions, std::chrono::seconds(30));
        QCOMPARE(session.promptBudget(a, b), budget);
    }
};

TAMBERLODE_TEST(TextTest)
#include "TextTest.moc"
