/*
 * Exercises a fake model's fixed answers, failures, unavailability, request log, waiting and
 * cancellation, along with its JSON helper. Each test builds its own model, so request counts
 * start from nothing. Tests that stop a request in mid-wait go through a helper with a second
 * thread; the rest call the model directly.
 */
#include "AIKit/FakeModel.h"
#include "tests/TestRegistry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <thread>

using namespace tamberlode;
using namespace std::chrono_literals;
using Kind = AIFailure::Kind;

namespace {

const AIRequest question{"Be brief.", "Hi", std::nullopt, 10, false};

// Asks the model on a thread of its own and stops that thread once the model
// has logged the request; nothing if it was not logged within a while.
std::optional<AIResult<QString>> askAndStop(FakeModel &model) {
    // Declared before the thread that writes it, so it outlives that thread.
    std::optional<AIResult<QString>> result;
    std::jthread asking([&](std::stop_token stop) { result = model.respond(question, stop); });
    // Stopping only after the request is logged makes the stop arrive once the call has begun. The
    // log is read here while respond may still be running on the other thread, so the model must
    // allow both at once.
    const bool logged =
        QTest::qWaitFor([&] { return !model.requests().isEmpty(); }, testing::patienceMs);
    asking.request_stop();
    // The result may be read only after this join; leaving it to the jthread's destructor would
    // let the return value be built while respond could still be writing.
    asking.join();
    return logged ? result : std::nullopt;
}

} // namespace

class FakeModelTest : public QObject {
    Q_OBJECT

private slots:
    void answers() {
        FakeModel model(QStringLiteral("fixed"));
        QCOMPARE(model.respond(question, {}), AIResult<QString>(QStringLiteral("fixed")));
        QCOMPARE(model.requests(), QList<AIRequest>({question}));
        QCOMPARE(model.contextSize(), 4096);
        QCOMPARE(model.availability(), AIAvailability::available());
    }

    void fails() {
        const AIFailure failure{Kind::guardrail, "unsafe"};
        FakeModel model(failure);
        QCOMPARE(model.respond(question, {}).failure(), failure);
        QCOMPARE(model.requests().size(), 1);
    }

    void unavailableStillRecords() {
        // The responder would give "x", but unavailability takes precedence, and both calls are
        // still logged.
        FakeModel model(AIAvailability::unavailable(AIUnavailableReason::turnedOff), 100,
                        std::nullopt, false, [](const AIRequest &) { return QString("x"); });
        QCOMPARE(model.respond(question, {}).failure(),
                 (AIFailure{Kind::unavailable, "Turned off in Settings."}));
        QCOMPARE(model.respond(question, {}).failure().kind, Kind::unavailable);
        QCOMPARE(model.requests().size(), 2);
    }

    void cancellationEndsTheWait() {
        FakeModel model(QStringLiteral("late"), std::chrono::hours(1));
        const auto result = askAndStop(model);
        QVERIFY(result);
        QCOMPARE(result->failure(), (AIFailure{Kind::cancelled, ""}));
    }

    void endlessDelayEndsOnCancel() {
        // Added to a current clock time, this delay would overflow, so it cannot be waited out as
        // an ordinary deadline.
        FakeModel model(QStringLiteral("late"), std::chrono::nanoseconds::max());
        const auto result = askAndStop(model);
        QVERIFY(result);
        QCOMPARE(result->failure(), (AIFailure{Kind::cancelled, ""}));
    }

    void ignoredCancellationWaitsAndAnswers() {
        FakeModel model(QStringLiteral("late"), 20ms, true);
        const auto result = askAndStop(model);
        QVERIFY(result);
        QCOMPARE(*result, AIResult<QString>(QStringLiteral("late")));
    }

    void cancelledWithoutDelay() {
        // The same flag as in the test above, yet with no delay a token stopped beforehand still
        // cancels.
        FakeModel model(QStringLiteral("now"), std::nullopt, true);
        std::stop_source stopped;
        stopped.request_stop();
        QCOMPARE(model.respond(question, stopped.get_token()).failure().kind, Kind::cancelled);
    }

    void prewarmRecordsNothing() {
        FakeModel model(QStringLiteral("x"));
        model.prewarm("Be brief.");
        QVERIFY(model.requests().isEmpty());
    }

    void json() {
        // QJsonObject keeps its keys sorted, so "a" comes out first though "b" was given first.
        QCOMPARE(FakeModel::json(QJsonObject{{"b", 1}, {"a", "x"}}), R"({"a":"x","b":1})");
        QCOMPARE(FakeModel::json(QJsonArray{1, true}), "[1,true]");
        QCOMPARE(FakeModel::json(7), "7");
        QCOMPARE(FakeModel::json(QJsonValue()), "null");
        QCOMPARE(FakeModel::json(QJsonValue(QJsonValue::Undefined)), "null");
    }
};

TAMBERLODE_TEST(FakeModelTest)
#include "FakeModelTest.moc"
