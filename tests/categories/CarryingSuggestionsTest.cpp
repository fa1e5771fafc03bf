/*
 * Checks how a restored statement takes over suggestions from the current one, as when an edit is
 * undone. Both are built with the same row ids and differ only in categories and suggestions, so
 * comparing whole statements also shows that nothing else changed.
 */
#include "TamberlodeKit/review/ReviewStatement.h"
#include "tests/TestRegistry.h"

#include <QtTest>

using namespace tamberlode;

namespace {

struct Side {
    std::optional<QString> category;
    std::optional<QString> suggestion;
};

// One statement of two accounts holding one row per side, with the given ids.
ReviewStatement statementOf(const QList<QUuid> &ids, const QList<Side> &sides) {
    ReviewStatement statement;
    statement.accounts = {ReviewAccount{}, ReviewAccount{}};
    for (qsizetype i = 0; i < ids.size(); ++i)
        statement.accounts[i % 2].rows.append(ReviewRow{
            .id = ids[i], .category = sides[i].category, .suggestedCategory = sides[i].suggestion});
    return statement;
}

} // namespace

class CarryingSuggestionsTest : public QObject {
    Q_OBJECT

private slots:
    void carry() {
        QList<QUuid> ids;
        for (int i = 0; i < 6; ++i)
            ids << QUuid::createUuid();
        const ReviewStatement current = statementOf(
            ids, {{{}, "Fuel"}, {{}, "Travel"}, {{}, "Other"}, {{}, "Pets"}, {"", "Cash"}, {}});
        const ReviewStatement restored = statementOf(
            ids, {{}, {"Shopping", {}}, {{}, "Taxes"}, {{}, "Health"}, {"", {}}, {{}, "Income"}});
        // The fourth row is passed as dismissed, so it loses even the "Health" it had when
        // restored. Otherwise a suggestion is taken over only where the restored row has neither a
        // category nor a suggestion of its own.
        const ReviewStatement carried = restored.carryingSuggestions(current, {ids[3]});
        const ReviewStatement expected = statementOf(ids, {
                                                              {{}, "Fuel"},     // arrived later
                                                              {"Shopping", {}}, // categorised
                                                              {{}, "Taxes"},    // its own
                                                              {},               // dismissed
                                                              {"", "Cash"},     // empty category
                                                              {{}, "Income"},   // kept
                                                          });
        QCOMPARE(carried, expected);
    }

    void dismissedStaysGone() {
        const QUuid id = QUuid::createUuid();
        const ReviewStatement current = statementOf({id}, {{}});
        const ReviewStatement restored = statementOf({id}, {{{}, "Fuel"}});
        QCOMPARE(restored.carryingSuggestions(current, {id}), current);
        // Undoing an acceptance brings the suggestion back.
        QCOMPARE(restored.carryingSuggestions(statementOf({id}, {{"Fuel", {}}}), {}), restored);
    }
};

TAMBERLODE_TEST(CarryingSuggestionsTest)
#include "CarryingSuggestionsTest.moc"
