/*
 * Pins down how on-device AI reports its state: the reasons it can be unavailable, the failures
 * that errors are turned into, and the model that callers are handed. The first tests work on
 * plain values, checking that raw names survive a round trip and that equality takes in the reason
 * or message. The last test instead goes through the state shared behind OnDeviceAI's static
 * functions, so its steps depend on their order and it finishes by clearing the installed model.
 */
#include "AIKit/AIAvailability.h"
#include "AIKit/AIFailure.h"
#include "AIKit/FakeModel.h"
#include "AIKit/OnDeviceAI.h"
#include "tests/TestRegistry.h"

#include <QtTest>

#include <stdexcept>

using namespace tamberlode;

namespace {

// Local to this test, so AIFailure::fromError cannot name it in a catch. It must still be told
// apart from a plain std::runtime_error, and since the text "bad token" gives no hint, the
// difference has to come from the runtime type.
struct ParsingError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace

class StatusTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this first and then runs reasons() once for each row. The summaries are
    // compared exactly, down to the curly apostrophes and the › sign.
    void reasons_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("canChange");
        QTest::newRow("olderMacOS") << "olderMacOS"
                                    << "Needs macOS 26 or later." << false;
        QTest::newRow("deviceNotEligible") << "deviceNotEligible"
                                           << "This Mac can’t run Apple Intelligence." << false;
        QTest::newRow("appleIntelligenceOff")
            << "appleIntelligenceOff"
            << "Turn on Apple Intelligence in System Settings › Apple Intelligence & Siri." << true;
        QTest::newRow("modelNotReady")
            << "modelNotReady"
            << "Apple Intelligence is still getting ready (its model is downloading)." << true;
        QTest::newRow("turnedOff") << "turnedOff"
                                   << "Turned off in Settings." << true;
        QTest::newRow("unknown") << "unknown"
                                 << "Apple Intelligence isn’t available right now." << false;
    }

    void reasons() {
        QFETCH(QString, raw);
        QFETCH(QString, summary);
        QFETCH(bool, canChange);
        const std::optional<AIUnavailableReason> reason = AIUnavailableReasons::fromRawValue(raw);
        // A failed QVERIFY returns from the test, so the dereferences below never meet an empty
        // optional.
        QVERIFY(reason);
        QCOMPARE(AIUnavailableReasons::rawValue(*reason), raw);
        QCOMPARE(AIUnavailableReasons::summary(*reason), summary);
        QCOMPARE(AIUnavailableReasons::canChange(*reason), canChange);
    }

    // Comparing whole lists fixes the order of the cases and also fails when one is added or
    // dropped.
    void reasonsInOrder() {
        QStringList raws;
        for (AIUnavailableReason reason : AIUnavailableReasons::allCases())
            raws << AIUnavailableReasons::rawValue(reason);
        QCOMPARE(raws, QStringList({"olderMacOS", "deviceNotEligible", "appleIntelligenceOff",
                                    "modelNotReady", "turnedOff", "unknown"}));
        // The lookup is case-sensitive: a capital O is enough to find nothing.
        QVERIFY(!AIUnavailableReasons::fromRawValue("OlderMacOS"));
    }

    void withSetting() {
        const auto available = AIAvailability::available();
        const auto notEligible =
            AIAvailability::unavailable(AIUnavailableReason::deviceNotEligible);
        // Switching the setting off replaces only the available state. A reason already there is
        // kept either way, so an ineligible Mac is not reported as merely turned off.
        QCOMPARE(available.withSetting(false),
                 AIAvailability::unavailable(AIUnavailableReason::turnedOff));
        QCOMPARE(available.withSetting(true), available);
        QCOMPARE(notEligible.withSetting(false), notEligible);
        QCOMPARE(notEligible.withSetting(true), notEligible);
        QVERIFY(available.isAvailable());
        QVERIFY(!notEligible.isAvailable());
        QVERIFY(notEligible != AIAvailability::unavailable(AIUnavailableReason::unknown));
    }

    // The names are written out by hand, so a new kind is covered only once it is added here. The
    // transient ones are gathered in list order, which is why the expected list reads rateLimited,
    // unavailable, timeout.
    void kinds() {
        const QStringList raws{"refusal",  "guardrail", "context", "rateLimited", "unavailable",
                               "language", "decoding",  "timeout", "cancelled",   "error"};
        QStringList transient;
        for (const QString &raw : raws) {
            const std::optional<AIFailure::Kind> kind = AIFailure::kindFromRawValue(raw);
            QVERIFY(kind);
            QCOMPARE(AIFailure::rawValue(*kind), raw);
            if (AIFailure::isTransient(*kind))
                transient << raw;
        }
        QCOMPARE(transient, QStringList({"rateLimited", "unavailable", "timeout"}));
        QVERIFY(!AIFailure::kindFromRawValue("Timeout"));
    }

    void translation() {
        using Kind = AIFailure::Kind;
        // A cancellation carries no text, so the message is expected to be empty.
        QCOMPARE(AIFailure::fromError(CancellationError()), (AIFailure{Kind::cancelled, ""}));
        // This error and the next have the same type, so only their text can lead to different
        // kinds. The text is kept whole as the message, including the part that decided the kind.
        QCOMPARE(AIFailure::fromError(std::runtime_error("concurrentRequests: busy")),
                 (AIFailure{Kind::rateLimited, "concurrentRequests: busy"}));
        QCOMPARE(AIFailure::fromError(std::runtime_error("assetsUnavailable")),
                 (AIFailure{Kind::unavailable, "assetsUnavailable"}));
        QCOMPARE(AIFailure::fromError(ParsingError("bad token")),
                 (AIFailure{Kind::decoding, "bad token"}));
        // No narrower kind fits, so the result is the general one, with the type's name put in
        // front to say what was thrown.
        QCOMPARE(AIFailure::fromError(std::logic_error("broken")),
                 (AIFailure{Kind::error, "std::logic_error: broken"}));
    }

    // The limit of 200 applies to the error's own text, not to the finished message. With the 20
    // characters of "std::runtime_error: " in front, the second message is 220 long.
    void translationCutsTheText() {
        const std::string long250(250, 'x');
        QCOMPARE(AIFailure::fromError(ParsingError(long250)).message, QString(200, 'x'));
        // Only the last rule adds the type name in front of the cut text.
        QCOMPARE(AIFailure::fromError(std::runtime_error(long250)).message,
                 "std::runtime_error: " + QString(200, 'x'));
    }

    void onDeviceAI() {
        // Holds only while no system model is installed, so it has to come before the first
        // setSystemModel.
        QCOMPARE(OnDeviceAI::availability(),
                 AIAvailability::unavailable(AIUnavailableReason::olderMacOS));
        QVERIFY(!OnDeviceAI::model());
        QVERIFY(!OnDeviceAI::systemModel());

        // The responder would return a null string, but the respond call below must fail on
        // availability instead of giving that as an answer.
        auto notReady = std::make_shared<FakeModel>(
            AIAvailability::unavailable(AIUnavailableReason::modelNotReady), 4096, std::nullopt,
            false, [](const AIRequest &) { return QString(); });
        OnDeviceAI::setSystemModel(notReady);
        QCOMPARE(OnDeviceAI::availability(),
                 AIAvailability::unavailable(AIUnavailableReason::modelNotReady));
        // model() hands out only a model that can be used, while systemModel() returns the
        // installed one whatever its state.
        QVERIFY(!OnDeviceAI::model());
        QCOMPARE(OnDeviceAI::systemModel(), notReady);
        // The failure's message is the summary of the unavailable reason, the same text that
        // reasons() checks.
        QCOMPARE(OnDeviceAI::systemModel()->respond(AIRequest{}, {}).failure(),
                 (AIFailure{AIFailure::Kind::unavailable,
                            "Apple Intelligence is still getting ready (its model is "
                            "downloading)."}));

        auto ready = std::make_shared<FakeModel>(QStringLiteral("ok"));
        OnDeviceAI::setSystemModel(ready);
        QCOMPARE(OnDeviceAI::availability(), AIAvailability::available());
        QCOMPARE(OnDeviceAI::model(), ready);

        // Clears the shared model so that tests run later in the same process do not inherit the
        // fake one.
        OnDeviceAI::setSystemModel(nullptr);
        QVERIFY(!OnDeviceAI::model());
    }
};

TAMBERLODE_TEST(StatusTest)
#include "StatusTest.moc"
