/*
 * Holds ReviewRows, a list kept in chunks, to the behaviour of a plain QList. The main test makes
 * the same seeded random changes to both and compares them after each step, together with copies
 * taken before the step, so a write that leaks into a shared copy shows up. Two further tests
 * cover the revision number, which must move with real changes and stay put otherwise, and
 * equality, which must not depend on how the list was built.
 */
#include "TamberlodeKit/review/ReviewRows.h"
#include "tests/TestRegistry.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

using namespace tamberlode;

namespace {

// The number goes into both the description and the cents. Tests change the cents later, so the
// description is what still tells which row it was.
ReviewRow numbered(qint64 n) {
    return {.id = QUuid::createUuid(), .description = QString::number(n), .cents = n};
}

QList<ReviewRow> numberedRows(qsizetype count) {
    QList<ReviewRow> rows;
    for (qsizetype i = 0; i < count; ++i)
        rows.append(numbered(i));
    return rows;
}

// Every way of reading the rows gives the list's rows in the list's order.
void compareWith(const ReviewRows &rows, const QList<ReviewRow> &list) {
    QCOMPARE(rows.size(), list.size());
    QCOMPARE(rows.isEmpty(), list.isEmpty());
    QCOMPARE(rows.toList(), list);
    QCOMPARE(rows.end() - rows.begin(), list.size());
    QVERIFY(std::equal(rows.cbegin(), rows.cend(), list.cbegin(), list.cend()));
    // Every seventh row is enough for the indexed reads, as the full order has been compared
    // above. The last check walks back from the end: with 200 rows and i = 7 it steps back 193 and
    // must land on row 7.
    for (qsizetype i = 0; i < list.size(); i += 7) {
        QCOMPARE(rows.at(i), list.at(i));
        QCOMPARE(*(rows.begin() + i), list.at(i));
        QCOMPARE(*(rows.end() - (list.size() - i)), list.at(i));
    }
    if (!list.isEmpty()) {
        QCOMPARE(rows.first(), list.first());
        QCOMPARE(rows.last(), list.last());
    }
}

} // namespace

class ReviewRowsTest : public QObject {
    Q_OBJECT

private slots:
    // Random changes of every kind, on lists long enough to span many chunks,
    // against a plain list; a copy taken before each change keeps its rows.
    void changesMatchAPlainList_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("empty") << 0 << 7u;
        QTest::newRow("one row") << 1 << 11u;
        // 64 and 65 rows lie on either side of a chunk boundary, where an off-by-one in splitting
        // or indexing would show.
        QTest::newRow("one full chunk") << 64 << 13u;
        QTest::newRow("one over") << 65 << 17u;
        QTest::newRow("many chunks") << 700 << 19u;
    }
    void changesMatchAPlainList() {
        QFETCH(int, start);
        QFETCH(quint32, seed);
        // A fixed seed gives the same steps on each run, so a failure can be repeated.
        QRandomGenerator random(seed);
        QList<ReviewRow> list = numberedRows(start);
        ReviewRows rows = list;
        qint64 next = start;
        for (int step = 0; step < 120; ++step) {
            // Taken before the change and compared after it: if rows were shared without being
            // detached on write, this copy would change too.
            const ReviewRows before = rows;
            const QList<ReviewRow> listBefore = list;
            // The upper bound is exclusive, so the extra 1 makes the position after the last row
            // possible, and an empty list gives 0.
            const auto anywhere = [&] { return qsizetype(random.bounded(int(list.size()) + 1)); };
            switch (random.bounded(6)) {
            case 0:
            case 1: { // many inserts in one place split a chunk
                // The position stays the same for up to 69 inserts, so each new row pushes the
                // earlier ones back and they end up in reverse order.
                const qsizetype at = anywhere();
                for (int n = random.bounded(1, 70); n > 0; --n) {
                    const ReviewRow row = numbered(next++);
                    list.insert(at, row);
                    rows.insert(at, row);
                }
                break;
            }
            case 2: {
                const ReviewRow row = numbered(next++);
                list.append(row);
                rows.append(row);
                break;
            }
            case 3: {
                if (list.isEmpty())
                    break;
                const qsizetype at = random.bounded(int(list.size()));
                // Turns n into -n - 1, which always differs from n, even for 0, and gives the old
                // value back when done twice: 5, -6, 5.
                list[at].cents = -list[at].cents - 1;
                rows[at].cents = -rows[at].cents - 1;
                break;
            }
            case 4: { // a run of rows, or every k-th
                // Picks by the number in the description, since case 3 may have changed the cents.
                // With from = 64, to = 128 and every = 1 this takes out the whole run 64 to 127;
                // with every = 3 it leaves holes. An empty range is possible too and must remove
                // nothing.
                const qint64 from = random.bounded(int(next) + 1);
                const qint64 to = from + random.bounded(150);
                const int every = random.bounded(1, 4);
                const auto picked = [&](const ReviewRow &row) {
                    const qint64 n = row.description.toLongLong();
                    return n >= from && n < to && n % every == 0;
                };
                QCOMPARE(rows.removeIf(picked), list.removeIf(picked));
                break;
            }
            case 5: {
                const int every = random.bounded(2, 40);
                const auto picked = [&](const ReviewRow &row) { return row.cents % every == 0; };
                const auto flip = [](ReviewRow &row) { row.checked = !row.checked; };
                qsizetype changed = 0;
                for (ReviewRow &row : list) {
                    if (picked(row)) {
                        flip(row);
                        ++changed;
                    }
                }
                // Both the rows and the returned count must agree. The flip leaves the cents
                // alone, so a row still matches after it was changed.
                QCOMPARE(rows.changeIf(picked, flip), changed);
                break;
            }
            }
            compareWith(rows, list);
            compareWith(before, listBefore);
            // A failed check in compareWith returns from that helper only, so the loop has to stop
            // itself.
            if (QTest::currentTestFailed())
                return;
        }
    }

    void revisionMovesWithEveryChangeOnly() {
        ReviewRows rows = numberedRows(130);
        const ReviewRows copy = rows;
        // A copy keeps the revision, while a list built separately gets another one, even with the
        // same amounts and descriptions.
        QCOMPARE(copy.revision(), rows.revision());
        QVERIFY(rows.revision() != ReviewRows(numberedRows(130)).revision());

        const auto nothing = [](const ReviewRow &) { return false; };
        rows.changeIf(nothing, [](ReviewRow &row) { row.checked = true; });
        rows.removeIf(nothing);
        QCOMPARE(rows.revision(), copy.revision());

        quint64 last = rows.revision();
        // Remembers the revision it has just seen, so each call answers for the change made since
        // the last one.
        const auto moved = [&] {
            const bool changed = rows.revision() != last;
            last = rows.revision();
            return changed;
        };
        rows[70].cents = 5;
        QVERIFY(moved());
        rows.append(numbered(1000));
        QVERIFY(moved());
        rows.insert(3, numbered(1001));
        QVERIFY(moved());
        // Row 5 and the changed row 70 both hold 5 by now, so two rows become 6. The original row
        // 6 joins them in the removal below, which takes out three rows.
        rows.changeIf([](const ReviewRow &row) { return row.cents == 5; },
                      [](ReviewRow &row) { row.cents = 6; });
        QVERIFY(moved());
        rows.removeIf([](const ReviewRow &row) { return row.cents == 6; });
        QVERIFY(moved());
        QCOMPARE(copy.at(70).cents, 70);
    }

    void equalityIgnoresHowRowsAreChunked() {
        const QList<ReviewRow> list = numberedRows(200);
        ReviewRows built;
        // Going from the last row down and always inserting in front gives the same order as the
        // list, but by 200 single inserts instead of one conversion.
        for (qsizetype i = list.size() - 1; i >= 0; --i)
            built.insert(0, list.at(i));
        const ReviewRows whole = list;
        QVERIFY(built == whole);
        ReviewRows changed = whole;
        // If this write reached the list it was copied from, the two would still be equal and the
        // next check would fail.
        changed[150].description += u'!';
        QVERIFY(!(changed == whole));
        QVERIFY(!(ReviewRows(list.first(199)) == whole));
    }
};

TAMBERLODE_TEST(ReviewRowsTest)
#include "ReviewRowsTest.moc"
