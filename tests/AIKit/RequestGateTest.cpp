/*
 * Checks that the gate accepts only the newest request: beginning another makes the earlier id
 * stale, and finishing or resetting leaves it idle.
 */
#include "AIKit/AIRequestGate.h"
#include "tests/TestRegistry.h"

#include <QtTest>

using namespace tamberlode;

class RequestGateTest : public QObject {
    Q_OBJECT

private slots:
    void sequence() {
        AIRequestGate gate;
        QVERIFY(!gate.isBusy());
        // Finishing an unknown id is refused and leaves the gate equal to a new one.
        QVERIFY(!gate.finish(QUuid::createUuid()));
        QCOMPARE(gate, AIRequestGate());

        const QUuid a = gate.begin();
        QVERIFY(gate.isBusy());
        QVERIFY(gate.isCurrent(a));
        const QUuid b = gate.begin();
        QVERIFY(a != b);
        QVERIFY(!gate.isCurrent(a));
        // A late answer to the replaced request must not end the newer one.
        QVERIFY(!gate.finish(a));
        QVERIFY(gate.isCurrent(b));
        QVERIFY(gate.finish(b));
        QVERIFY(!gate.isBusy());
        QVERIFY(!gate.isCurrent(b));
        QCOMPARE(gate, AIRequestGate());
    }

    void reset() {
        AIRequestGate gate;
        const QUuid a = gate.begin();
        AIRequestGate copy = gate;
        QCOMPARE(copy, gate);
        gate.reset();
        QVERIFY(!gate.isBusy());
        QVERIFY(!gate.finish(a));
        // The copy still holds the request that reset dropped.
        QVERIFY(copy != gate);
    }
};

TAMBERLODE_TEST(RequestGateTest)
#include "RequestGateTest.moc"
