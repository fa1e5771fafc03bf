/*
 * Runs category suggestions against a fake language model and checks when a run starts, how it is
 * split into requests, how it ends and how suggestions meet typing, dismissing, accepting and
 * undo. A test installs the fake as the system model, which is shared by the whole process, then
 * starts a run and waits for it to end through the event loop. Delayed answers leave time to
 * change rows or settings while a request is under way. Suggestions are kept apart from edits:
 * their arrival and dismissal add no undo step, whereas accepting them does.
 */
#include "AIKit/FakeModel.h"
#include "AIKit/OnDeviceAI.h"
#include "TamberlodeApp/model/AppModel.h"
#include "tests/TestRegistry.h"
#include "tests/model/ModelFixtures.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::fixtures;
using namespace std::chrono_literals;

namespace {

// A model that gives every line of a request the same category.
std::shared_ptr<FakeModel> answeringAll(const QString &category,
                                        std::optional<std::chrono::nanoseconds> delay = {}) {
    return std::make_shared<FakeModel>(
        AIAvailability::available(), 4096, delay, false, [category](const AIRequest &request) {
            QJsonArray items;
            const qsizetype lines = request.prompt.count(u'\n');
            for (qsizetype line = 1; line <= lines; ++line)
                items.append(QJsonObject{{"line", line}, {"category", category}});
            return AIResult<QString>(FakeModel::json(QJsonObject{{"items", items}}));
        });
}

ReviewStatement statementOf(const QStringList &descriptions) {
    // Every row gets the same amount, -100 cents, which a later test relies on to see an amount
    // undone.
    ReviewStatement statement = readyStatement("s", QList<qint64>(descriptions.size(), -100));
    for (qsizetype i = 0; i < descriptions.size(); ++i)
        statement.accounts[0].rows[i].description = descriptions[i];
    return statement;
}

// Made-up names that get no category without the model, so any suggestion on these rows comes from
// the fake.
QStringList numbered(int count) {
    QStringList descriptions;
    for (int i = 1; i <= count; ++i)
        descriptions << QStringLiteral("Zylo %1").arg(i);
    return descriptions;
}

// Holds one open statement and an undo stack wired to the model. The member statement keeps the
// rows as they were handed in, while rows() and what builds on it read the model's present state.
struct Suggesting {
    AppModel model{false};
    QUndoStack undo;
    ReviewStatement statement;

    explicit Suggesting(const QStringList &descriptions) : statement(statementOf(descriptions)) {
        model.setUndoManager(&undo);
        model.setStatements({statement});
    }
    const ReviewRows &rows() const { return model.statements()[0].accounts[0].rows; }
    QUuid rowID(int i) const { return rows()[i].id; }
    // Writes “-” for a row without a suggestion, so the position in the list stays the row's
    // index.
    QStringList suggestions() const {
        QStringList list;
        for (const ReviewRow &row : rows())
            list << row.suggestedCategory.value_or("-");
        return list;
    }
    // Also true at once when no run was started, so start the run first. Waiting handles events,
    // which lets the answers arrive; false means the run outlasted the patience.
    bool runEnds() {
        return QTest::qWaitFor([&] { return model.suggestingAccount().isNull(); },
                               testing::patienceMs);
    }
};

using Setup = std::function<void(Suggesting &)>;

} // namespace

Q_DECLARE_METATYPE(Setup)

class SuggestionRunTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test, even a failed one, so that no fake is left installed for the next.
    void cleanup() { OnDeviceAI::setSystemModel(nullptr); }

    void gate_data() {
        QTest::addColumn<Setup>("setup");
        QTest::newRow("setting off")
            << Setup([](Suggesting &s) { s.model.setSuggestCategories(false); });
        QTest::newRow("model unavailable") << Setup([](Suggesting &) {
            OnDeviceAI::setSystemModel(std::make_shared<FakeModel>(
                AIAvailability::unavailable(AIUnavailableReason::modelNotReady), 4096, std::nullopt,
                false, [](const AIRequest &) { return AIResult<QString>("{}"); }));
        });
        QTest::newRow("nothing selected")
            << Setup([](Suggesting &s) { s.model.setSelectedID({}); });
        // Row 0 has only a suggestion and the others only a category, so either one is enough to
        // leave a row out.
        QTest::newRow("every row has a category or a suggestion") << Setup([](Suggesting &s) {
            ReviewStatement statement = s.statement;
            ReviewRows &rows = statement.accounts[0].rows;
            for (qsizetype r = 0; r < rows.size(); ++r)
                rows[r].category = QStringLiteral("Travel");
            statement.accounts[0].rows[0].category.reset();
            statement.accounts[0].rows[0].suggestedCategory = QStringLiteral("Travel");
            s.model.setStatements({statement});
        });
    }
    void gate() {
        QFETCH(Setup, setup);
        auto model = answeringAll("Travel");
        OnDeviceAI::setSystemModel(model);
        Suggesting s(numbered(3));
        // Set to a status that differs from the real one, so that the refresh can be seen.
        s.model.setAiStatus(AIAvailability::unavailable(AIUnavailableReason::unknown));
        // Comes after the fake is installed because one of the setups replaces it. For the same
        // reason the status is compared with the current availability and not with a fixed value.
        setup(s);
        s.model.suggestCategoriesIfNeeded();
        QCOMPARE(s.model.aiStatus(), OnDeviceAI::availability()); // refreshed in any case
        QVERIFY(s.model.suggestingAccount().isNull());
        // Gives a request that was merely queued the time to show up before none is expected.
        QTest::qWait(20);
        QVERIFY(model->requests().isEmpty());
    }

    // 31 rows make batches of 15, 15 and 1, hence three requests. The second call during the run
    // must not add to them.
    void batchesOfFifteenOneAfterAnother() {
        auto model = answeringAll("Travel");
        OnDeviceAI::setSystemModel(model);
        Suggesting s(numbered(31));
        s.model.suggestCategoriesIfNeeded();
        const QUuid account = s.statement.accounts[0].id;
        QCOMPARE(s.model.suggestingAccount(), account);
        s.model.suggestCategoriesIfNeeded(); // one run at a time
        QVERIFY(s.runEnds());
        QCOMPARE(model->requests().size(), 3);
        QCOMPARE(s.suggestions(), QStringList(31, "Travel"));
        QVERIFY(s.model.suggestedAccounts().contains(account));
        QCOMPARE(s.model.pendingSuggestionCount(), 31);
        // Suggestions that arrive are no edit of the user: the statement stays saved and there is
        // nothing to undo.
        QVERIFY(!s.model.statements()[0].unsavedEdits);
        QCOMPARE(s.undo.count(), 0);

        ReviewStatement cleared = s.model.statements()[0]; // never sent twice
        ReviewRows &rows = cleared.accounts[0].rows;
        // Rows without category or suggestion would qualify for a run again, so the request count
        // staying at 3 shows that the account is remembered as done.
        for (qsizetype r = 0; r < rows.size(); ++r)
            rows[r].suggestedCategory.reset();
        s.model.setStatements({cleared});
        s.model.suggestCategoriesIfNeeded();
        QVERIFY(s.model.suggestingAccount().isNull());
        QCOMPARE(model->requests().size(), 3);
    }

    // 20 rows would need two requests. The setting goes off while the first is still being
    // answered, so the second is never sent and the first answer is dropped.
    void turningTheSettingOffEndsTheRun() {
        auto model = answeringAll("Travel", 100ms);
        OnDeviceAI::setSystemModel(model);
        Suggesting s(numbered(20));
        s.model.suggestCategoriesIfNeeded();
        s.model.setSuggestCategories(false);
        QVERIFY(s.runEnds());
        QCOMPARE(model->requests().size(), 1);
        QCOMPARE(s.suggestions(), QStringList(20, "-"));
    }

    // The answer would take 5 seconds against a limit of 50 milliseconds. What remains is the
    // category found without the model, which only the supermarket has.
    void theTimeLimitLeavesTheRules() {
        OnDeviceAI::setSystemModel(answeringAll("Travel", 5s));
        Suggesting s({"CITY SUPERMARKET 12", "Zylo"});
        s.model.setSuggestionTimeout(50ms);
        s.model.suggestCategoriesIfNeeded();
        QVERIFY(s.runEnds());
        QCOMPARE(s.suggestions(), (QStringList{"Groceries", "-"}));
    }

    // All changes happen while the only request is pending. Row 0 gets a typed category, row 1 is
    // dismissed before it has any suggestion, and the late answer may fill only row 2.
    void rowsChangedDuringABatchKeepTheirState() {
        OnDeviceAI::setSystemModel(answeringAll("Travel", 200ms));
        Suggesting s(numbered(3));
        s.model.suggestCategoriesIfNeeded();
        s.model.setCategory("Rent", s.rowID(0));
        s.model.setRowSelection({s.rowID(1)});
        s.model.dismissSuggestions();
        QVERIFY(s.runEnds());
        QCOMPARE(s.suggestions(), (QStringList{"-", "-", "Travel"}));
        QCOMPARE(s.rows()[0].category, QStringLiteral("Rent"));
    }

    void suggestionsSurviveUndoAndDismissalsStay() {
        OnDeviceAI::setSystemModel(answeringAll("Travel"));
        Suggesting s(numbered(3));
        // This undo step is made before the suggestions arrive. Undoing it must bring back the
        // amount alone, not the rows as they were then, which had no suggestions.
        QVERIFY(s.model.setAmount("1.00", s.rowID(2)));
        s.model.suggestCategoriesIfNeeded();
        QVERIFY(s.runEnds());
        s.model.setRowSelection({s.rowID(1)});
        s.model.dismissSuggestions();
        // Still only the amount: dismissing is no step of its own, so neither undo nor redo brings
        // the suggestion of row 1 back.
        QCOMPARE(s.undo.count(), 1);
        s.undo.undo();
        QCOMPARE(s.suggestions(), (QStringList{"Travel", "-", "Travel"}));
        QCOMPARE(s.rows()[2].cents, -100);
        s.undo.redo();
        QCOMPARE(s.suggestions(), (QStringList{"Travel", "-", "Travel"}));
    }

    void acceptAllThenUndo() {
        OnDeviceAI::setSystemModel(answeringAll("Travel"));
        Suggesting s(numbered(4));
        s.model.suggestCategoriesIfNeeded();
        QVERIFY(s.runEnds());
        s.model.acceptCategories();
        // Four rows accepted together are one step, undone in one go.
        QCOMPARE(s.undo.count(), 1);
        QCOMPARE(s.undo.undoText(), QStringLiteral("Accept Categories"));
        QCOMPARE(s.suggestions(), QStringList(4, "-"));
        QCOMPARE(s.rows()[3].category, QStringLiteral("Travel"));
        // An accepted category does not mark the row as edited.
        QVERIFY(!s.rows()[3].edited);
        s.model.acceptCategories(); // nothing left to accept: no step
        QCOMPARE(s.undo.count(), 1);
        s.undo.undo();
        // Undo gives back the suggestions as well as removing the categories, so they can be
        // accepted again.
        QCOMPARE(s.suggestions(), QStringList(4, "Travel"));
        QVERIFY(!s.rows()[0].category);

        s.model.setRowSelection({s.rowID(2)}); // the selected rows only
        s.model.acceptCategories();
        QCOMPARE(s.suggestions(), (QStringList{"Travel", "Travel", "-", "Travel"}));
        // Takes its row by id; row 0 was not among the selected ones.
        s.model.acceptCategory(s.rowID(0));
        QCOMPARE(s.undo.undoText(), QStringLiteral("Accept Category"));
        QCOMPARE(s.rows()[0].category, QStringLiteral("Travel"));
    }

    void typingACategory() {
        Suggesting s(numbered(3));
        // Sets up three cases: row 0 has nothing, row 1 a suggestion and row 2 a category.
        ReviewStatement statement = s.statement;
        statement.accounts[0].rows[1].suggestedCategory = QStringLiteral("Travel");
        statement.accounts[0].rows[2].category = QStringLiteral("Rent");
        s.model.setStatements({statement});
        s.model.setCategory(" ", s.rowID(0)); // unchanged, no suggestion: no step
        QCOMPARE(s.undo.count(), 0);
        s.model.setCategory("", s.rowID(1)); // unchanged but drops the suggestion
        QCOMPARE(s.undo.undoText(), QStringLiteral("Edit Category"));
        QVERIFY(!s.rows()[1].suggestedCategory && !s.rows()[1].category);
        // Typing over a suggestion removes it without recording it as dismissed.
        QVERIFY(!s.model.dismissedSuggestions().contains(s.rowID(1)));
        s.model.setCategory(" \n", s.rowID(2)); // blank clears
        QVERIFY(!s.rows()[2].category);
        QVERIFY(!s.rows()[2].edited);
        s.model.setRowSelection({});
        // No row is selected and no suggestion is left, so there is nothing to record as
        // dismissed.
        s.model.dismissSuggestions();
        QVERIFY(s.model.dismissedSuggestions().isEmpty());
    }
};

TAMBERLODE_TEST(SuggestionRunTest)
#include "SuggestionRunTest.moc"
