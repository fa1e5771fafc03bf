/*
 * Checks what a ReviewAccount works out from its rows and its opening and closing balances: sums,
 * the gap, breaks in the printed running balance, suspect rows and whether the account is settled.
 * Amounts are in cents; a bank account adds them to its balance, a card takes them from it. The
 * tests build accounts with account(), often with rows from unprinted(), and read the results
 * back. Figures gathers the results in one value, with which keptFiguresFollowEveryChange compares
 * an account that was read before with a fresh one.
 */
#include "tests/TestRegistry.h"
#include "tests/review/ReviewFixtures.h"

#include <QtTest>

#include <limits>

using namespace tamberlode;
using namespace tamberlode::fixtures;

Q_DECLARE_METATYPE(tamberlode::BalanceStatus)
Q_DECLARE_METATYPE(QList<tamberlode::Suspect>)
Q_DECLARE_METATYPE(QList<QList<tamberlode::Suspect>>)

namespace {

constexpr qint64 maxCents = std::numeric_limits<qint64>::max();

// Rows with an amount but no printed balance can't cause a balance break, so the tests that use
// them see the other results alone.
QList<RowSpec> unprinted(const QList<qint64> &amounts) {
    QList<RowSpec> rows;
    for (qint64 cents : amounts)
        rows.append({cents, none});
    return rows;
}

// Everything worked out from an account.
struct Figures {
    // of() fills these members by position, so their order has to match its list; swapping two of
    // one type would still compile.
    std::optional<qint64> total, moneyIn, moneyOut;
    BalanceStatus status;
    QHash<QUuid, qint64> breaks;
    QHash<QUuid, QList<Suspect>> suspects;
    QList<QUuid> likelyRows;
    qsizetype rowsToCheck, dateNotes, yearUnknown, pendingSuggestions;
    bool balances, categories;
    std::optional<ReviewAccount::Range> amountRange, balanceRange;
    int highestPage;
    RowPositions positions;
    QList<qsizetype> boxedRows;
    friend bool operator==(const Figures &, const Figures &) = default;

    static Figures of(const ReviewAccount &a) {
        return {a.total(),
                a.moneyIn(),
                a.moneyOut(),
                a.status(),
                a.balanceBreaks(),
                a.suspects(),
                a.likelyRows(),
                a.rowsToCheck(),
                a.dateNoteCount(),
                a.yearUnknownCount(),
                a.pendingSuggestionCount(),
                a.hasBalances(),
                a.hasCategories(),
                a.amountRange(),
                a.balanceRange(),
                a.highestPage(),
                a.rowPositions(),
                a.boxedRowsByPage()};
    }
    // Worked out afresh, from rows that were never read.
    static Figures afresh(ReviewAccount a) {
        // `a` is a copy, so the caller's account stays as it was. Rebuilding the rows from a plain
        // list and emptying `figures` leaves nothing worked out earlier to reuse.
        a.rows = a.rows.toList();
        a.figures = {};
        return of(a);
    }
};

} // namespace

class ReviewAccountTest : public QObject {
    Q_OBJECT

private slots:
    // signedGap uses the sign of the rows, that is, what their total lacks; the gap in the status
    // is the printed closing less the computed one. They agree for a bank account and are opposite
    // for a card.
    void status_data() {
        QTest::addColumn<bool>("isCard");
        QTest::addColumn<Cents>("opening");
        QTest::addColumn<Cents>("closing");
        QTest::addColumn<QList<qint64>>("amounts");
        QTest::addColumn<BalanceStatus>("status");
        QTest::addColumn<Cents>("signedGap");
        QTest::addColumn<Cents>("computedClosing");

        QTest::newRow("no rows, gap") << false << Cents(100) << Cents(250) << QList<qint64>{}
                                      << BalanceStatus::gap(150) << Cents(150) << Cents(100);
        QTest::newRow("bank balances")
            << false << Cents(50000) << Cents(53000) << QList<qint64>{5000, -2000}
            << BalanceStatus::balances() << none << Cents(53000);
        QTest::newRow("bank gap") << false << Cents(50000) << Cents(53000)
                                  << QList<qint64>{5000, 2000} << BalanceStatus::gap(-4000)
                                  << Cents(-4000) << Cents(57000);
        // The rows sum to -15000, so the balance comes to 0 + 15000. The printed 10000 is 5000
        // lower, hence the gap of -5000, while the rows lack +5000.
        QTest::newRow("card gap") << true << Cents(0) << Cents(10000)
                                  << QList<qint64>{-7500, -5000, -2500} << BalanceStatus::gap(-5000)
                                  << Cents(5000) << Cents(15000);
        QTest::newRow("card balances")
            << true << Cents(1000) << Cents(3000) << QList<qint64>{-2500, 500}
            << BalanceStatus::balances() << none << Cents(3000);
        QTest::newRow("no opening") << false << none << Cents(100) << QList<qint64>{10}
                                    << BalanceStatus::unchecked() << none << none;
        // The closing balance can be computed without a printed one: 100 + 10.
        QTest::newRow("no closing") << false << Cents(100) << none << QList<qint64>{10}
                                    << BalanceStatus::unchecked() << none << Cents(110);
        // The exact sum would fit, as 1 and -1 cancel, but adding in row order passes the limit at
        // the second row. That leaves a gap without an amount.
        QTest::newRow("rows beyond range never balance")
            << false << Cents(0) << Cents(0) << QList<qint64>{maxCents, 1, -1}
            << BalanceStatus::gap(std::nullopt) << none << none;
        QTest::newRow("closing beyond range of the gap")
            << false << Cents(0) << Cents(maxCents) << QList<qint64>{-1}
            << BalanceStatus::gap(std::nullopt) << none << Cents(-1);
    }
    void status() {
        QFETCH(bool, isCard);
        QFETCH(Cents, opening);
        QFETCH(Cents, closing);
        QFETCH(QList<qint64>, amounts);
        QFETCH(BalanceStatus, status);
        QFETCH(Cents, signedGap);
        QFETCH(Cents, computedClosing);

        ReviewAccount a = account(isCard, opening, closing, unprinted(amounts));
        QCOMPARE(a.status(), status);
        QCOMPARE(a.gap(), status.amount);
        QCOMPARE(a.balances(), status == BalanceStatus::balances());
        QCOMPARE(a.signedGap(), signedGap);
        QCOMPARE(a.computedClosing(), computedClosing);

        // Only a gap with an amount can be accepted, and only while it holds.
        a.confirm();
        // Balanced and unchecked accounts are settled after confirm() as well; just the two table
        // rows whose gap has no amount stay open.
        const bool acceptable = status.kind != BalanceStatus::Kind::gap || status.amount;
        QCOMPARE(a.settled(), acceptable);
        QCOMPARE(a.needsAttention(), !acceptable);
    }

    void sums() {
        const ReviewAccount a = account(false, 0, 0, unprinted({500, -200, 0, -300, 1000}));
        QCOMPARE(a.total(), Cents(1000));
        QCOMPARE(a.moneyIn(), Cents(1500));
        QCOMPARE(a.moneyOut(), Cents(-500));

        // Each sum fails by itself: money in overflows, and so does the total, while money out can
        // still be read.
        const ReviewAccount huge = account(false, 0, 0, unprinted({maxCents, maxCents, -5}));
        QCOMPARE(huge.total(), none);
        QCOMPARE(huge.moneyIn(), none);
        QCOMPARE(huge.moneyOut(), Cents(-5));

        // No rows gives a total of 0, not an empty one. There is a gap of 200 here but no row to
        // suspect for it.
        const ReviewAccount empty = account(false, 700, 900);
        QCOMPARE(empty.total(), Cents(0));
        QVERIFY(empty.balanceBreaks().isEmpty());
        QVERIFY(empty.suspects().isEmpty());
        QCOMPARE(empty.rowsToCheck(), 0);
    }

    // `expected` has one entry a row: the balance worked out for it where the printed one differs,
    // otherwise none. After a break the count goes on from the printed balance, so that one error
    // isn't carried down the rest of the rows.
    void balanceBreaks_data() {
        QTest::addColumn<bool>("isCard");
        QTest::addColumn<Cents>("opening");
        QTest::addColumn<QList<RowSpec>>("rows");
        QTest::addColumn<QList<Cents>>("expected");

        // 10000 is taken as printed, 9000 follows from it, and 9000 - 400 = 8600 differs from
        // 8500. The count goes on from 8500, and 8000 fits again.
        QTest::newRow("no opening: first printed balance is the start")
            << false << none
            << QList<RowSpec>{{-500, 10000}, {-1000, 9000}, {-400, 8500}, {-500, 8000}}
            << QList<Cents>{none, none, 8600, none};
        QTest::newRow("no opening: rows before the start are not tested")
            << false << none << QList<RowSpec>{{-100, none}, {-200, 5000}, {-300, 4000}}
            << QList<Cents>{none, none, 4700};
        QTest::newRow("wrong amount marks the next printed balance only")
            << false << Cents(10000) << QList<RowSpec>{{-100, none}, {-200, 9600}, {-300, 9300}}
            << QList<Cents>{none, 9700, none};
        // 9900 - 100 is 9800, not 9700; going on from 9700, the next row is expected to show 9600
        // but shows 9700.
        QTest::newRow("wrong printed balance marks it and the next")
            << false << Cents(10000)
            << QList<RowSpec>{{-100, 9900}, {-100, 9700}, {-100, 9700}, {-100, 9600}}
            << QList<Cents>{none, 9800, 9600, none};
        QTest::newRow("card balance grows with money out")
            << true << Cents(1000) << QList<RowSpec>{{-500, 1500}, {200, 1300}, {-100, 1500}}
            << QList<Cents>{none, none, 1400};
        QTest::newRow("opening balance tests the first row")
            << false << Cents(0) << QList<RowSpec>{{100, 90}, {50, none}}
            << QList<Cents>{100, none};
        // After maxCents + 1 there is no running value, so the printed 5 is taken as a new start;
        // 5 - 1 = 4 differs from 3.
        QTest::newRow("running value beyond range starts again")
            << false << Cents(0) << QList<RowSpec>{{maxCents, none}, {1, 5}, {-1, 3}}
            << QList<Cents>{none, none, 4};
    }
    void balanceBreaks() {
        QFETCH(bool, isCard);
        QFETCH(Cents, opening);
        QFETCH(QList<RowSpec>, rows);
        QFETCH(QList<Cents>, expected);

        const ReviewAccount a = account(isCard, opening, std::nullopt, rows);
        const QHash<QUuid, qint64> breaks = a.balanceBreaks();
        QList<Cents> found;
        for (const ReviewRow &row : a.rows)
            found.append(breaks.contains(row.id) ? Cents(breaks.value(row.id)) : none);
        QCOMPARE(found, expected);
    }

    // Removing a row of x cents changes the total by -x, flipping its sign by -2x. A row is
    // suspect where that equals the signed gap.
    void gapSuspects_data() {
        QTest::addColumn<bool>("isCard");
        QTest::addColumn<Cents>("opening");
        QTest::addColumn<Cents>("closing");
        QTest::addColumn<QList<qint64>>("amounts");
        QTest::addColumn<QList<QList<Suspect>>>("suspects");

        const QList<Suspect> no;
        const QList<Suspect> removing{Suspect::removingBalances()};
        const QList<Suspect> flip{Suspect::signFlipBalances()};
        QTest::newRow("bank sign flip")
            << false << Cents(50000) << Cents(53000) << QList<qint64>{5000, 2000}
            << QList<QList<Suspect>>{no, flip};
        QTest::newRow("card removing and sign flip")
            << true << Cents(0) << Cents(10000) << QList<qint64>{-7500, -5000, -2500}
            << QList<QList<Suspect>>{no, removing, flip};
        // The rows sum to 250 against 150. Either 100 can go or 50 can be flipped; a zero changes
        // nothing either way.
        QTest::newRow("every passing row, zero never")
            << false << Cents(0) << Cents(150) << QList<qint64>{100, 0, 100, 50}
            << QList<QList<Suspect>>{removing, no, removing, flip};
        QTest::newRow("unchecked has no gap suspects")
            << false << none << Cents(100) << QList<qint64>{100, 50}
            << QList<QList<Suspect>>{no, no};
        QTest::newRow("balancing has none")
            << false << Cents(0) << Cents(150) << QList<qint64>{100, 50}
            << QList<QList<Suspect>>{no, no};
    }
    void gapSuspects() {
        QFETCH(bool, isCard);
        QFETCH(Cents, opening);
        QFETCH(Cents, closing);
        QFETCH(QList<qint64>, amounts);
        QFETCH(QList<QList<Suspect>>, suspects);

        const ReviewAccount a = account(isCard, opening, closing, unprinted(amounts));
        const QHash<QUuid, QList<Suspect>> found = a.suspects();
        QList<QList<Suspect>> byRow;
        QList<QUuid> likely;
        for (const ReviewRow &row : a.rows) {
            byRow.append(found.value(row.id));
            if (found.contains(row.id))
                likely.append(row.id);
        }
        QCOMPARE(byRow, suspects);
        QCOMPARE(a.likelyRows(), likely);
        // Gap suspects alone are not rows to check.
        QCOMPARE(a.rowsToCheck(), 0);
    }

    void suspectsInOrderAndRowsToCheck() {
        // Gap -100: the first row is broken, flagged and, removed, would balance.
        ReviewAccount a = account(false, 0, 0, {{100, 50}, {-10, 40}, {0, none}, {10, none}});
        // Row 0 is expected to show 100 and shows 50; row 1 then fits, as 50 - 10 = 40. The mark
        // on row 3 shows that checking a row silences its read flags.
        a.rows[0].readFlags = QStringList{QStringLiteral("amount column unclear")};
        a.rows[2].dateNote = QStringLiteral("year unknown (no statement period found)");
        a.rows[3].readFlags = QStringList{QStringLiteral("checked away")};
        a.rows[3].checked = true;

        const QHash<QUuid, QList<Suspect>> suspects = a.suspects();
        QCOMPARE(suspects.size(), 2);
        QCOMPARE(suspects.value(a.rows[0].id),
                 (QList<Suspect>{Suspect::balanceBreak(100), Suspect::flagged(),
                                 Suspect::removingBalances()}));
        QCOMPARE(suspects.value(a.rows[2].id), QList<Suspect>{Suspect::flagged()});
        QCOMPARE(a.likelyRows(), (QList<QUuid>{a.rows[0].id, a.rows[2].id}));
        QCOMPARE(a.rowsToCheck(), 2);

        a.rows[0].markChecked();
        QCOMPARE(a.rowsToCheck(), 2); // still broken
        // Mending the first printed balance shows the second was read against it.
        a.rows[0].balance = 100;
        // Row 0 now agrees, so the count reaches row 1 with 100 and expects 90 against the printed
        // 40. The break has moved, and row 2 still has its date note, which makes two rows again.
        QCOMPARE(a.balanceBreaks(), (QHash<QUuid, qint64>{{a.rows[1].id, 90}}));
        QCOMPARE(a.rowsToCheck(), 2);
        a.rows[1].balance = 90;
        // Removing row 0 would still balance the account, but that alone doesn't count; what is
        // left is the date note on row 2.
        QCOMPARE(a.rowsToCheck(), 1);
    }

    void confirmedGapHoldsOnlyWhileItIsTheGap() {
        ReviewAccount a = account(false, 10000, 8500, unprinted({0}));
        QCOMPARE(a.gap(), Cents(-1500));
        QVERIFY(!a.settled());
        a.confirm();
        QCOMPARE(a.confirmedGap, Cents(-1500));
        QVERIFY(a.settled());

        // 10000 - 1000 leaves 9000, so the gap is -500 and the accepted -1500 no longer covers it.
        a.rows[0].cents = -1000;
        QCOMPARE(a.gap(), Cents(-500));
        QVERIFY(!a.settled());
        // The accepted amount was kept, so it counts again as soon as the gap returns, without a
        // second confirm().
        a.rows[0].cents = 0;
        QVERIFY(a.settled());

        // Now the account balances, so confirm() has nothing to accept and must leave the earlier
        // confirmedGap in place.
        a.rows[0].cents = -1500;
        const ReviewAccount before = a;
        a.confirm();
        QCOMPARE(a, before);
        QVERIFY(a.settled());

        a.clearConfirmation();
        QCOMPARE(a.confirmedGap, none);
        QVERIFY(!a.confirmedUnchecked);
    }

    void confirmedUncheckedHoldsOnlyWhileAnEndIsMissing() {
        ReviewAccount a = account(false, 10000, std::nullopt, unprinted({-500}));
        QVERIFY(!a.settled());
        a.confirm();
        QVERIFY(a.confirmedUnchecked);
        QVERIFY(a.settled());

        // The computed closing is 9500, so 9000 opens a gap of -500, which the confirmation of an
        // unchecked account doesn't cover.
        a.closing = 9000;
        QVERIFY(!a.settled());
        a.closing = 9500;
        QVERIFY(a.settled());
    }

    void provenNeedsPrintedEnds() {
        ReviewAccount a = account(false, 0, 100, unprinted({100}));
        QVERIFY(a.proven());
        // An account whose ends were taken from the running balance can balance, but it doesn't
        // count as proven.
        a.endsFromRunningBalance = true;
        QVERIFY(a.balances());
        QVERIFY(!a.proven());
    }

    // What the grid and the page preview take from the account: the ranges
    // of amounts, balances and pages, and where each row stands.
    void rangesAndPlaces() {
        ReviewAccount a = account(false, 0, 0, {{-250, 900}, {4000, none}, {75, -30}, {0, none}});
        // Ordered by page, row 1 comes first, then rows 0 and 2 on page 3; row 3 is alone on page
        // 2 and is left out for want of a box.
        const QList<int> pages{3, 1, 3, 2};
        for (qsizetype i = 0; i < a.rows.size(); ++i) {
            a.rows[i].page = pages[i];
            if (i != 3)
                a.rows[i].box = QRectF(10, 10 * i, 100, 8);
        }
        QCOMPARE(a.amountRange(), std::optional(ReviewAccount::Range{-250, 4000}));
        QCOMPARE(a.balanceRange(), std::optional(ReviewAccount::Range{-30, 900}));
        QCOMPARE(a.highestPage(), 3);
        // On one page in row order; a row without a box has no place.
        QCOMPARE(a.boxedRowsByPage(), (QList<qsizetype>{1, 0, 2}));
        const RowPositions positions = a.rowPositions();
        for (qsizetype i = 0; i < a.rows.size(); ++i)
            QCOMPARE(positions.find(a.rows[i].id), std::optional(i));
        QCOMPARE(positions.find(QUuid::createUuid()), std::optional<qsizetype>());

        const ReviewAccount empty = account(false, 0, 0);
        QVERIFY(!empty.amountRange());
        QVERIFY(!empty.balanceRange());
        QCOMPARE(empty.highestPage(), 0);
        QVERIFY(!empty.rowPositions().find(QUuid::createUuid()));
        QVERIFY(empty.boxedRowsByPage().isEmpty());
    }

    // Figures are kept between reads; every change of the rows or the ends
    // is seen at the next read, and a copy changed later keeps its own.
    void keptFiguresFollowEveryChange() {
        // The printed balances and the closing agree with the amounts at the start, so breaks and
        // a gap first appear with the changes below.
        ReviewAccount a = account(false, 1000, 1400,
                                  {{-100, 900}, {200, 1100}, {300, 1400}, {-50, none}, {50, 1400}});
        using Change = std::function<void(ReviewAccount &)>;
        // The order counts, since each change works on the account left by the one before: checked
        // needs the flag, category needs the suggestion, and remove takes out the row of 4000 that
        // insert put in.
        const QList<std::pair<const char *, Change>> changes{
            {"amount", [](ReviewAccount &x) { x.rows[1].cents = 500; }},
            {"balance", [](ReviewAccount &x) { x.rows[2].balance = 1700; }},
            {"flag", [](ReviewAccount &x) { x.rows[3].readFlags = {QStringLiteral("unclear")}; }},
            {"date note",
             [](ReviewAccount &x) { x.rows[0].dateNote = QStringLiteral("year unknown"); }},
            {"checked", [](ReviewAccount &x) { x.rows[3].markChecked(); }},
            {"place",
             [](ReviewAccount &x) {
                 x.rows[2].page = 4;
                 x.rows[2].box = QRectF(10, 20, 100, 8);
             }},
            {"suggestion",
             [](ReviewAccount &x) { x.rows[1].suggestedCategory = QStringLiteral("Fuel"); }},
            {"category", [](ReviewAccount &x) { x.rows[1].acceptSuggestion(); }},
            {"opening", [](ReviewAccount &x) { x.opening = 700; }},
            {"closing", [](ReviewAccount &x) { x.closing = *x.computedClosing() - 50; }},
            {"card", [](ReviewAccount &x) { x.isCard = true; }},
            {"append", [](ReviewAccount &x) { x.rows.append(row(-3000)); }},
            {"insert", [](ReviewAccount &x) { x.rows.insert(1, row(4000, 5000)); }},
            {"remove",
             [](ReviewAccount &x) {
                 x.rows.removeIf([](const ReviewRow &r) { return r.cents == 4000; });
             }},
            {"change",
             [](ReviewAccount &x) {
                 x.rows.changeIf([](const ReviewRow &r) { return r.cents < 0; },
                                 [](ReviewRow &r) { r.cents = -r.cents; });
             }},
            {"new rows", [](ReviewAccount &x) { x.rows = {row(-2)}; }},
        };
        for (const auto &[name, change] : changes) {
            const ReviewAccount before = a;
            const Figures was = Figures::of(a);
            // Copied after the reads, so the copy can bring along kept figures that the change
            // makes stale; a copy of an unread account would not test that.
            ReviewAccount copy = a;
            change(copy);
            QVERIFY2(Figures::of(copy) == Figures::afresh(copy), name);
            // Changing the copy must not reach the account it came from, even where the two share
            // data.
            QVERIFY2(Figures::of(a) == was, name);
            QVERIFY2(was == Figures::afresh(before), name);
            a = copy;
        }
    }

    // A kind given for a bank account is kept; without one, isCard chooses between card and
    // checking.
    void makeChoosesTheKind() {
        const auto make = [](bool isCard, std::optional<AccountKind> kind) {
            return ReviewAccount::make(QUuid::createUuid(), QStringLiteral("1234"), isCard, kind, 0,
                                       0, {}, {}, false)
                .kind;
        };
        QCOMPARE(make(true, std::nullopt), AccountKind::card);
        QCOMPARE(make(false, std::nullopt), AccountKind::checking);
        QCOMPARE(make(false, AccountKind::savings), AccountKind::savings);
    }
};

TAMBERLODE_TEST(ReviewAccountTest)
#include "ReviewAccountTest.moc"
