#include "AIKit/AISession.h"
#include "AIKit/FakeModel.h"
#include "AIKit/Race.h"
#include "tests/TestRegistry.h"

#include <QtTest>

#include <atomic>
#include <latch>
#include <semaphore>
#include <thread>

using namespace tamberlode;
using namespace std::chrono_literals;
using Kind = AIFailure::Kind;

namespace {

// Beyond what any call here takes when it works, and short enough that a call
// that is not ended fails its test instead of hanging it.
const auto aLongTime = std::chrono::seconds(30);

// A model that answers only when released, ignoring cancellation, and tells
// when it has been asked.
class HeldModel : public AIModel {
public:
    AIAvailability availability() const override { return AIAvailability::available(); }
    qint64 contextSize() const override { return 4096; }
    AIResult<QString> respond(const AIRequest &, std::stop_token) override {
        asked.release();
        release.acquire();
        return QStringLiteral("late");
    }
    void prewarm(const QString &) override {}

    std::binary_semaphore asked{0};
    std::binary_semaphore release{0};
};

// A held model that, when its last owner lets it go, asks a session of its
// own; its model thread is that last owner.
class AsksWhenLetGo final : public HeldModel {
public:
    AsksWhenLetGo(std::optional<AIResult<QString>> &answer, std::binary_semaphore &letGo)
        : m_answer(answer), m_letGo(letGo) {}
    ~AsksWhenLetGo() override {
        m_answer = AISession(std::make_shared<FakeModel>(QStringLiteral("inner")), QString(),
                             std::chrono::hours(1))
                       .respond("Hi", 1);
        m_letGo.release();
    }

private:
    std::optional<AIResult<QString>> &m_answer;
    std::binary_semaphore &m_letGo;
};

// One whole number, for structured answers.
struct Whole {
    qint64 value = 0;
    static std::optional<Whole> decode(const QJsonValue &json, QString &error) {
        const double number = json.toDouble();
        if (!json.isDouble() || number < -9.2e18 || number > 9.2e18) {
            error = QStringLiteral("Parsed JSON number <%1> does not fit. ").arg(json.toDouble()) +
                    QString(300, '.');
            return std::nullopt;
        }
        return Whole{qint64(number)};
    }
    static AISchema schema() { return AISchema::integer(); }
};

AISession sessionOf(std::shared_ptr<AIModel> model, std::chrono::nanoseconds limit = aLongTime) {
    return AISession(std::move(model), QStringLiteral("Be brief."), limit);
}

} // namespace

class SessionTest : public QObject {
    Q_OBJECT

private slots:
    void fastAnswer() {
        auto model = std::make_shared<FakeModel>(QStringLiteral("hello"));
        const AIResult<QString> result = sessionOf(model).respond("Hi", 12);
        QCOMPARE(result, AIResult<QString>(QStringLiteral("hello")));
        QCOMPARE(model->requests(),
                 QList<AIRequest>({AIRequest{"Be brief.", "Hi", std::nullopt, 12, true}}));
    }

    void modelFailurePassesThrough() {
        const AIFailure refusal{Kind::refusal, "no"};
        QCOMPARE(sessionOf(std::make_shared<FakeModel>(refusal)).respond("Hi", 1).failure(),
                 refusal);
    }

    void timeout() {
        auto model = std::make_shared<FakeModel>(QStringLiteral("late"), aLongTime);
        QCOMPARE(sessionOf(model, 5ms).respond("Hi", 1).failure(),
                 (AIFailure{Kind::timeout, "no answer in 0.005 seconds"}));
    }

    void limitBeyondTheClock() {
        // A limit the clock cannot reach is no limit, not one long past.
        auto model = std::make_shared<FakeModel>(QStringLiteral("hello"), 1ms);
        QCOMPARE(sessionOf(model, std::chrono::nanoseconds::max()).respond("Hi", 1),
                 AIResult<QString>(QStringLiteral("hello")));
    }

    void modelThatNeverAnswersTimesOut() {
        auto model = std::make_shared<HeldModel>();
        QCOMPARE(sessionOf(model, 5ms).respond("Hi", 1).failure().kind, Kind::timeout);
        model->release.release();
    }

    void cancelledCallerReturnsAtOnce() {
        // The model ignores cancellation and the limit is far off: only the
        // caller's own cancellation can end this call in time.
        auto model = std::make_shared<HeldModel>();
        std::stop_source caller;
        bool asked = false;
        std::jthread giveUp([&] {
            asked = model->asked.try_acquire_for(aLongTime);
            caller.request_stop();
        });
        QCOMPARE(sessionOf(model).respond("Hi", 1, caller.get_token()).failure(),
                 (AIFailure{Kind::cancelled, ""}));
        model->release.release();
        giveUp.join();
        QVERIFY(asked);
    }

    void cancelledWhileAModelHonoursIt() {
        auto model = std::make_shared<FakeModel>(QStringLiteral("late"), aLongTime);
        std::stop_source caller;
        std::jthread giveUp([&] {
            const auto giveUpAt = std::chrono::steady_clock::now() + aLongTime;
            while (model->requests().isEmpty() && std::chrono::steady_clock::now() < giveUpAt)
                std::this_thread::yield();
            caller.request_stop();
        });
        QCOMPARE(sessionOf(model).respond("Hi", 1, caller.get_token()).failure().kind,
                 Kind::cancelled);
        QCOMPARE(model->requests().size(), 1);
    }

    void modelThreadLetsGoBeforeItCountsAsFinished() {
        // What a model thread holds is let go before the thread counts as
        // finished: a new call never waits on the teardown of an old one.
        std::optional<AIResult<QString>> inner;
        std::binary_semaphore letGo(0);
        {
            auto model = std::make_shared<AsksWhenLetGo>(inner, letGo);
            std::stop_source caller;
            std::jthread giveUp([&] {
                model->asked.try_acquire_for(aLongTime);
                caller.request_stop();
            });
            QCOMPARE(sessionOf(model).respond("Hi", 1, caller.get_token()).failure().kind,
                     Kind::cancelled);
            // From here on the model thread is its last owner.
            std::binary_semaphore &release = model->release;
            model.reset();
            release.release();
        }
        QVERIFY(letGo.try_acquire_for(aLongTime));
        QCOMPARE(*inner, AIResult<QString>(QStringLiteral("inner")));
    }

    void alreadyCancelledSendsNothing() {
        auto model = std::make_shared<FakeModel>(QStringLiteral("hello"));
        std::stop_source caller;
        caller.request_stop();
        QCOMPARE(sessionOf(model).respond("Hi", 1, caller.get_token()).failure(),
                 (AIFailure{Kind::cancelled, ""}));
        QVERIFY(model->requests().isEmpty());
    }

    void throwingModelIsTranslated() {
        auto model = std::make_shared<FakeModel>(AIAvailability::available(), 4096, std::nullopt,
                                                 false, [](const AIRequest &) -> AIResult<QString> {
                                                     throw std::runtime_error("concurrentRequests");
                                                 });
        QCOMPARE(sessionOf(model).respond("Hi", 1).failure(),
                 (AIFailure{Kind::rateLimited, "concurrentRequests"}));
    }

    void structured_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("message"); // of a decoding failure; empty for a value
        QTest::newRow("bare value") << "7" << qint64(7) << "";
        QTest::newRow("spaces around") << " 7\n" << qint64(7) << "";
        QTest::newRow("true is one") << "true" << qint64(0) << "Parsed";
        QTest::newRow("fraction") << "7.5" << qint64(0) << "answer: not a whole number";
        QTest::newRow("prose") << "Sure! " + QString(200, 'x') << qint64(0)
                               << "not JSON: Sure! " + QString(114, 'x');
        QTest::newRow("two values") << "1,2" << qint64(0) << "not JSON: 1,2";
        QTest::newRow("empty") << "" << qint64(0) << "not JSON: ";
        QTest::newRow("bracket trick") << "1],[2" << qint64(0) << "not JSON: 1],[2";
        QTest::newRow("huge") << "1e300" << qint64(0) << "Parsed";
    }

    void structured() {
        QFETCH(QString, answer);
        QFETCH(qint64, value);
        QFETCH(QString, message);
        auto model = std::make_shared<FakeModel>(answer);
        const AIResult<Whole> result = sessionOf(model).respondGenerating<Whole>("n?", 5);
        QCOMPARE(model->requests().first().schema, std::optional(AISchema::integer()));
        if (message.isEmpty()) {
            QVERIFY(result.ok());
            QCOMPARE(result.value().value, value);
            return;
        }
        QVERIFY(!result.ok());
        QCOMPARE(result.failure().kind, Kind::decoding);
        if (message == "Parsed") {
            // The decoder's own text, cut to 200 characters.
            QVERIFY(result.failure().message.startsWith(message));
            QCOMPARE(result.failure().message.size(), 200);
        } else {
            QCOMPARE(result.failure().message, message);
        }
    }

    void raceDeliversOneResult() {
        for (int round = 0; round < 200; ++round) {
            Race race;
            std::latch start(5);
            std::vector<std::jthread> finishers;
            for (int i = 0; i < 4; ++i)
                finishers.emplace_back([&, i] {
                    start.arrive_and_wait();
                    race.finish(QString::number(i));
                });
            start.arrive_and_wait();
            const AIResult<QString> first =
                race.wait(std::chrono::steady_clock::now() + aLongTime, {}, AIFailure{});
            QVERIFY(first.ok());
            finishers.clear();
            // Whatever came later, the settled result stays.
            QCOMPARE(race.wait(std::chrono::steady_clock::now(), {}, AIFailure{}), first);
        }
    }

    void thousandCallsAtTheLimit() {
        // The model's delay equals the limit: either may win, each call gets
        // exactly one of the two, and every model thread ends.
        const auto limit = 3ms;
        auto model = std::make_shared<FakeModel>(QStringLiteral("ok"), limit);
        const AISession session = sessionOf(model, limit);
        std::atomic<int> answers = 0;
        std::atomic<int> timeouts = 0;
        std::atomic<int> others = 0;
        {
            std::vector<std::jthread> callers;
            for (int c = 0; c < 4; ++c)
                callers.emplace_back([&] {
                    for (int i = 0; i < 250; ++i) {
                        const AIResult<QString> result = session.respond("Hi", 1);
                        if (result.ok() && result.value() == "ok")
                            ++answers;
                        else if (!result.ok() && result.failure().kind == Kind::timeout)
                            ++timeouts;
                        else
                            ++others;
                    }
                });
        }
        QCOMPARE(answers + timeouts, 1000);
        QCOMPARE(others.load(), 0);
        // A model thread may start after its caller already timed out; each
        // still asks the model once.
        QTRY_COMPARE(model->requests().size(), 1000);
    }
};

TAMBERLODE_TEST(SessionTest)
#include "SessionTest.moc"
