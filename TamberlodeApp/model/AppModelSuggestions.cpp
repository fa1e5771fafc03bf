/*
 * Gets suggested categories for the current account's rows from an on-device model, and lets the
 * user accept, overwrite or dismiss them. suggestCategoriesIfNeeded starts a run, and
 * runSuggestionBatch works one batch on a pool, hands the answers to applySuggestions on the
 * model's own thread and then starts the next. m_suggestingAccount is set while a run lasts and
 * keeps a second from starting. A suggestion stays apart from the row's category until it is
 * accepted.
 */
#include "TamberlodeApp/model/AppModel.h"

#include "AIKit/OnDeviceAI.h"
#include "Platform/HandedOver.h"
#include "TamberlodeApp/model/CategoryDisplayName.h"
#include "TamberlodeApp/model/Localized.h"
#include "TamberlodeApp/model/SuggestionRun.h"
#include "TamberlodeKit/text/Unicode.h"

#include <QFutureWatcher>
#include <QtConcurrent>

#include <algorithm>

namespace tamberlode {

namespace {

// An empty category counts as none, just like an unset one.
bool hasCategory(const ReviewRow &row) {
    return row.category && !row.category->isEmpty();
}

} // namespace

void AppModel::suggestCategoriesIfNeeded() {
    setAiStatus(OnDeviceAI::availability());
    if (!m_suggestCategories || !m_aiStatus.isAvailable() || !m_suggestingAccount.isNull())
        return;
    const ReviewAccount *current = currentAccount();
    if (!current || m_suggestedAccounts.contains(current->id))
        return;
    std::shared_ptr<AIModel> model = OnDeviceAI::model();
    if (!model)
        return;
    // Marked before the batches are built, so an account that yields none is not tried again. The
    // returns above leave it unmarked, and a later call can still start its run.
    m_suggestedAccounts.insert(current->id);
    QList<QList<ReviewRow>> batches = CategorySuggester::batches(current->rows);
    if (batches.isEmpty())
        return;
    auto run = std::make_shared<SuggestionRun>();
    run->batches = std::move(batches);
    run->suggester =
        std::make_shared<const CategorySuggester>(std::move(model), m_suggestionTimeout);
    run->isCard = current->isCard;
    run->statementID = m_selectedID;
    run->accountID = current->id;
    m_run = run;
    setSuggestingAccount(run->accountID);
    runSuggestionBatch(std::move(run));
}

void AppModel::runSuggestionBatch(std::shared_ptr<SuggestionRun> run) {
    // The blocking model call runs on the suggestion pool; its answer comes
    // back through a watcher owned by the model.
    auto *watcher = new QFutureWatcher<QHash<QUuid, QString>>(this);
    // The lambda shares ownership of the run, which keeps its batches and position alive from one
    // batch to the next. The watcher is deleted later, not at once, because it is the sender of
    // the signal being handled and its result is still to be read.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, run] {
        watcher->deleteLater();
        if (m_suggestCategories) {
            applySuggestions(watcher->result(), run->statementID, run->accountID);
            // The position is raised before the test: with three batches, reaching 2 starts the
            // last one and reaching 3 ends the run. If suggestions were switched off meanwhile,
            // the answer is dropped and the run ends early.
            if (++run->next < run->batches.size()) {
                runSuggestionBatch(run);
                return;
            }
        }
        m_run.reset();
        // Must be cleared before the call below, which returns at once while an account is set.
        setSuggestingAccount({});
        // The account the user went to meanwhile gets its own run.
        suggestCategoriesIfNeeded();
    });
    // The task captures its own rows, suggester and stop token, so the pool thread touches neither
    // the model nor the run's changing position.
    watcher->setFuture(QtConcurrent::run(
        &m_suggestPool, HandedOver([suggester = run->suggester, rows = run->batches.at(run->next),
                                    isCard = run->isCard, stop = run->stop.get_token()] {
            return suggester->suggest(rows, isCard, stop);
        })));
}

void AppModel::applySuggestions(const QHash<QUuid, QString> &answers, const QUuid &statementID,
                                const QUuid &accountID) {
    // The statement or the account may have gone while the batch was being answered; its answers
    // are then dropped.
    const std::optional<qsizetype> index = indexOf(statementID);
    if (!index)
        return;
    const QList<ReviewAccount> &accounts = m_statements.at(*index).accounts;
    const auto account = std::find_if(accounts.cbegin(), accounts.cend(),
                                      [&](const ReviewAccount &a) { return a.id == accountID; });
    if (account == accounts.cend())
        return;
    const qsizetype accountIndex = account - accounts.cbegin();
    // A category the user entered during the run wins over the answer, and a row that was
    // dismissed or already has a suggestion is left alone.
    const auto takes = [&](const ReviewRow &row) {
        return answers.contains(row.id) && !hasCategory(row) && !row.suggestedCategory &&
               !m_dismissedSuggestions.contains(row.id);
    };
    if (std::none_of(account->rows.cbegin(), account->rows.cend(), takes))
        return;
    changeStatements([&](QList<ReviewStatement> &list) {
        list[*index].accounts[accountIndex].rows.changeIf(takes, [&](ReviewRow &row) {
            row.suggestedCategory = categoryDisplayName(answers.value(row.id));
        });
    });
}

void AppModel::acceptCategories() {
    const std::optional<qsizetype> accountIndex = currentAccountIndex();
    if (!accountIndex)
        return;
    // Copied so that the test gives the same result before the edit and during it.
    const QSet<QUuid> selection = m_rowSelection;
    // An empty selection means the whole account. With ten suggestions and three rows selected,
    // two of them with a suggestion, two are accepted; with nothing selected, all ten.
    const auto meant = [&](const ReviewRow &row) {
        return row.suggestedCategory && (selection.isEmpty() || selection.contains(row.id));
    };
    const ReviewRows &rows = currentAccount()->rows;
    if (std::none_of(rows.cbegin(), rows.cend(), meant))
        return;
    edit(m_selectedID, localized("Accept Categories"), [&](ReviewStatement &statement) {
        statement.accounts[*accountIndex].rows.changeIf(
            meant, [](ReviewRow &row) { row.acceptSuggestion(); });
    });
}

void AppModel::acceptCategory(const QUuid &rowID) {
    const ReviewRow *row = currentRow(rowID);
    if (!row || !row->suggestedCategory)
        return;
    edit(m_selectedID, localized("Accept Category"), [&](ReviewStatement &statement) {
        changeRow(statement, rowID, [](ReviewRow &r) { r.acceptSuggestion(); });
    });
}

void AppModel::setCategory(const QString &text, const QUuid &rowID) {
    const QString trimmed = Unicode::trimmedWhitespaceAndNewlines(text);
    const ReviewRow *row = currentRow(rowID);
    // Unchanged text still goes through when a suggestion is pending, because setting a category
    // also clears the suggestion. Blank text on such a row therefore just removes it.
    if (!row || (row->category.value_or(QString()) == trimmed && !row->suggestedCategory))
        return;
    edit(m_selectedID, localized("Edit Category"), [&](ReviewStatement &statement) {
        changeRow(statement, rowID, [&](ReviewRow &r) {
            // Text that trims to nothing is stored as no category, not as an empty one.
            r.category = trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
            r.suggestedCategory.reset();
        });
    });
}

void AppModel::dismissSuggestions() {
    const std::optional<qsizetype> index = selectedIndex();
    if (!index || m_rowSelection.isEmpty())
        return;
    // The whole selection is recorded, even rows without a suggestion yet, so that an answer still
    // on its way is turned down in applySuggestions.
    m_dismissedSuggestions.unite(m_rowSelection);
    const auto dismissed = [&](const ReviewRow &row) {
        return row.suggestedCategory && m_rowSelection.contains(row.id);
    };
    const QList<ReviewAccount> &accounts = m_statements.at(*index).accounts;
    // Every account of the selected statement is searched, not only the current one, and nothing
    // is changed when no selected row has a suggestion.
    if (std::none_of(accounts.cbegin(), accounts.cend(), [&](const ReviewAccount &account) {
            return std::any_of(account.rows.cbegin(), account.rows.cend(), dismissed);
        }))
        return;
    changeStatements([&](QList<ReviewStatement> &list) {
        for (ReviewAccount &account : list[*index].accounts)
            account.rows.changeIf(dismissed, [](ReviewRow &row) { row.suggestedCategory.reset(); });
    });
}

} // namespace tamberlode
