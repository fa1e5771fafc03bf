/*
 * Turns the user's changes to statements into undoable steps. Commands and cell commits check
 * their input against the selected statement, then pass a change to edit(), which keeps a
 * snapshot, applies the change through changeStatements and pushes a StatementSnapshotCommand;
 * undo and redo come back through restore(). edit() registers a step whatever the change did, so
 * callers that want no empty steps test for them first. Confirming a balance or issues goes
 * straight to changeStatements, and so makes no undo step and does not mark the statement unsaved.
 */
#include "TamberlodeApp/model/AppModel.h"

#include "TamberlodeApp/model/Localized.h"
#include "TamberlodeApp/model/StatementSnapshotCommand.h"
#include "TamberlodeKit/review/MoneyText.h"
#include "TamberlodeKit/text/Unicode.h"

#include <algorithm>
#include <limits>

namespace tamberlode {

namespace {

// Searches through const access and takes the writable path only for the row found, so other
// accounts stay shared with the undo snapshot. The pointer is good only until the rows change
// again.
ReviewRow *findRow(ReviewStatement &statement, const QUuid &rowID) {
    const std::optional<qsizetype> account = statement.accountIndex(rowID);
    if (!account)
        return nullptr;
    const ReviewRows &rows = statement.accounts.at(*account).rows;
    const auto found = std::find_if(rows.cbegin(), rows.cend(),
                                    [&](const ReviewRow &row) { return row.id == rowID; });
    if (found == rows.cend())
        return nullptr;
    const qsizetype index = found - rows.cbegin();
    return &statement.accounts[*account].rows[index];
}

// Whether the selected rows have a balance break and nothing that marking
// them as checked would clear.
bool onlyBalanceBreaks(const ReviewStatement &statement, const QSet<QUuid> &selection) {
    bool breaks = false;
    for (const ReviewAccount &account : statement.accounts) {
        const QHash<QUuid, qint64> accountBreaks = account.balanceBreaks();
        for (const ReviewRow &row : account.rows) {
            if (!selection.contains(row.id))
                continue;
            // Marks a copy as a trial: if its reasons differ afterwards, marking the real row
            // would clear something, and the command should go ahead.
            ReviewRow marked = row;
            marked.markChecked();
            if (marked.reasons() != row.reasons())
                return false;
            breaks = breaks || accountBreaks.contains(row.id);
        }
    }
    // Still false for an empty selection, or for selected rows with neither breaks nor clearable
    // reasons.
    return breaks;
}

// A typed amount; absent when the text is not one. Blank text means "none".
std::optional<std::optional<qint64>> typedBalance(const QString &text) {
    const QString trimmed = Unicode::trimmedWhitespace(text);
    // The outer optional says whether the text was accepted, the inner one whether there is a
    // balance. Blank text returns a filled outer with an empty inner; a plain nullopt here would
    // mean refused.
    if (trimmed.isEmpty())
        return std::optional<qint64>();
    const std::optional<qint64> cents = MoneyText::cents(trimmed);
    if (!cents)
        return std::nullopt;
    return cents;
}

} // namespace

// --- The undoable edit ----------------------------------------------------------------

void AppModel::edit(const QUuid &statementID, const QString &actionName,
                    const StatementChange &change) {
    const std::optional<qsizetype> index = indexOf(statementID);
    if (!index)
        return;
    // Shares the rows with the open statement; the change detaches only what it touches.
    ReviewStatement snapshot = m_statements.at(*index);
    changeStatements([&](QList<ReviewStatement> &list) {
        ReviewStatement &statement = list[*index];
        change(statement);
        statement.unsavedEdits = true;
    });
    // A confirmed discard covers only the edits made before it.
    m_discardConfirmed = false;
    // push() calls the command's redo() at once, when the change is already in the list. The stack
    // takes ownership of the command.
    if (m_undoManager)
        m_undoManager->push(new StatementSnapshotCommand(this, std::move(snapshot), actionName));
}

std::optional<ReviewStatement> AppModel::restore(const ReviewStatement &snapshot) {
    const std::optional<qsizetype> index = indexOf(snapshot.id);
    if (!index)
        return std::nullopt;
    // Copied before the list entry is overwritten, because it supplies the later suggestions and
    // is also the return value.
    ReviewStatement current = m_statements.at(*index);
    ReviewStatement restored = snapshot.carryingSuggestions(current, m_dismissedSuggestions);
    changeStatements([&](QList<ReviewStatement> &list) { list[*index] = std::move(restored); });
    // Drops selected ids that the snapshot lacks: undoing Add Row, for example, takes the new row
    // out of the selection as well. The snapshot is read because `restored` has been moved from.
    if (!m_rowSelection.isEmpty()) {
        QSet<QUuid> kept;
        for (const ReviewAccount &account : snapshot.accounts) {
            for (const ReviewRow &row : account.rows) {
                if (m_rowSelection.contains(row.id))
                    kept.insert(row.id);
            }
        }
        setRowSelection(std::move(kept));
    }
    return current;
}

void AppModel::updateRow(ReviewStatement &statement, const QUuid &rowID, const RowChange &change) {
    changeRow(statement, rowID, [&](ReviewRow &row) {
        change(row);
        row.edited = true;
    });
}

// An id that is not found is ignored, but an edit() around the call would still register its step,
// so setRowField and setDate look the row up first.
void AppModel::changeRow(ReviewStatement &statement, const QUuid &rowID, const RowChange &change) {
    if (ReviewRow *row = findRow(statement, rowID))
        change(*row);
}

// --- Commands on the selected rows ----------------------------------------------------

void AppModel::editSelectedRows(const QString &actionName, const RowChange &change) {
    if (m_rowSelection.isEmpty())
        return;
    const QSet<QUuid> selection = m_rowSelection;
    const auto selected = [&](const ReviewRow &row) { return selection.contains(row.id); };
    // Unlike updateRow, this does not set `edited`; the change passed in has to do so, as
    // markAsChecked and reverseSign do.
    edit(m_selectedID, actionName, [&](ReviewStatement &statement) {
        for (ReviewAccount &account : statement.accounts)
            account.rows.changeIf(selected, change);
    });
}

void AppModel::markAsChecked(const QString &actionName) {
    // A balance break comes from the printed balances, not from a flag of the
    // row, so marking cannot clear it: where that is all there is to clear,
    // say so rather than make a step that changes nothing the user sees.
    if (const ReviewStatement *statement = selectedStatement();
        statement && onlyBalanceBreaks(*statement, m_rowSelection)) {
        setErrorMessage(localized("Mark as Checked can’t clear a balance break. Correct the row’s "
                                  "amount or printed balance so that it follows from the row "
                                  "above."));
        return;
    }
    // One clearable reason in the selection is enough to get here; balance breaks among the other
    // rows stay. An empty selection gets here too, and editSelectedRows ignores it.
    editSelectedRows(actionName, [](ReviewRow &row) {
        row.markChecked();
        row.edited = true;
    });
}

void AppModel::reverseSign(const QString &actionName) {
    editSelectedRows(actionName, [](ReviewRow &row) {
        // The one amount without a negation stays as it is.
        if (row.cents != std::numeric_limits<qint64>::min())
            row.cents = -row.cents;
        // Set for every selected row, including one whose amount could not be negated.
        row.edited = true;
    });
}

void AppModel::deleteSelectedRows() {
    if (m_rowSelection.isEmpty() || m_editingCells != 0)
        return;
    const QSet<QUuid> selection = m_rowSelection;
    const auto selected = [&](const ReviewRow &row) { return selection.contains(row.id); };
    edit(m_selectedID, localized("Delete Rows"), [&](ReviewStatement &statement) {
        for (qsizetype a = 0; a < statement.accounts.size(); ++a) {
            const ReviewRows &rows = statement.accounts.at(a).rows;
            // Tests through const access first, so accounts without selected rows are not detached
            // from the snapshot.
            if (std::any_of(rows.cbegin(), rows.cend(), selected))
                statement.accounts[a].rows.removeIf(selected);
        }
    });
    // The ids no longer name open rows. An undo brings the rows back, but not their selection.
    setRowSelection({});
}

void AppModel::addRow() {
    const std::optional<qsizetype> accountIndex = currentAccountIndex();
    if (!accountIndex)
        return;
    const ReviewStatement &statement = *selectedStatement();
    const ReviewRows &rows = statement.accounts.at(*accountIndex).rows;
    // This date lasts only in an account without rows: the period's start, or 1 January 2026 when
    // there is none. Otherwise the row above supplies it.
    ReviewRow row{.id = QUuid::createUuid(),
                  .date = statement.periodStart.value_or(Day{2026, 1, 1}),
                  .description = localized("New row"),
                  .edited = true};
    // The new row goes below the last selected row, or at the end when none is selected. With five
    // rows and indexes 1 and 3 selected, the backward search stops at 3, position becomes 4 and
    // row 3 is the model; with no selection, position is 5 and row 4 is the model.
    qsizetype position = 0;
    if (!rows.isEmpty()) {
        position = rows.size();
        for (qsizetype r = rows.size() - 1; r >= 0; --r) {
            if (m_rowSelection.contains(rows.at(r).id)) {
                position = r + 1;
                break;
            }
        }
        const ReviewRow &model = rows.at(position - 1);
        row.date = model.date;
        row.page = model.page;
        // The date is copied from the model, so doubt about its year must come along; any other
        // note concerns the model row alone.
        if (isYearUnknownNote(model.dateNote))
            row.dateNote = model.dateNote;
    }
    // Uses the position worked out beforehand, not `rows`, which refers into the list being
    // changed.
    edit(m_selectedID, localized("Add Row"), [&](ReviewStatement &changed) {
        changed.accounts[*accountIndex].rows.insert(position, row);
    });
    // With the new row selected, a second Add Row goes directly below it.
    setRowSelection({row.id});
}

void AppModel::setYear(int year, const QString &actionName) {
    const ReviewStatement *statement = selectedStatement();
    if (!statement)
        return;
    // A year the statement refuses (out of range) is no edit at all.
    ReviewStatement dated = *statement;
    // Tried on a copy because edit() would register a step and mark the statement unsaved even if
    // no row changed.
    if (dated.setYear(year) == 0)
        return;
    edit(m_selectedID, actionName, [&](ReviewStatement &changed) { changed.setYear(year); });
}

// --- Typed cell edits --------------------------------------------------------------
// A commit for a row that is not in the shown account (an editor left over
// from another account) changes nothing.

template <typename T>
void AppModel::setRowField(const QUuid &rowID, const QString &actionName, T ReviewRow::*field,
                           const T &value) {
    // Committing an unchanged value makes no step and does not mark the row edited.
    const ReviewRow *row = currentRow(rowID);
    if (!row || row->*field == value)
        return;
    edit(m_selectedID, actionName, [&](ReviewStatement &changed) {
        updateRow(changed, rowID, [&](ReviewRow &r) { r.*field = value; });
    });
}

bool AppModel::setDate(const QString &text, const QUuid &rowID) {
    const ReviewStatement *statement = selectedStatement();
    const ReviewRow *row = currentRow(rowID);
    if (!statement || !row)
        return false;
    const std::optional<ReviewStatement::TypedDay> typed = statement->day(text, *row);
    if (!typed)
        return false;
    // Worked out before the edit, because `row` points into the list that the edit changes.
    const bool noteStays = !row->dateNote || !typed->settlesNote;
    // Typing the day the row already has is still an edit when it settles the note: the date stays
    // and the note goes. Without a note to settle, the text is accepted and no step is made.
    if (typed->day == row->date && noteStays)
        return true;
    const Day day = typed->day;
    edit(m_selectedID, localized("Edit Date"), [&](ReviewStatement &changed) {
        updateRow(changed, rowID, [&](ReviewRow &r) {
            r.date = day;
            if (!noteStays)
                r.dateNote.reset();
        });
    });
    return true;
}

void AppModel::setDescription(const QString &text, const QUuid &rowID) {
    // Blank text is not refused; it leaves an empty description.
    const QString trimmed = Unicode::trimmedWhitespaceAndNewlines(text);
    setRowField(rowID, localized("Edit Description"), &ReviewRow::description, trimmed);
}

bool AppModel::setAmount(const QString &text, const QUuid &rowID) {
    const std::optional<qint64> cents = MoneyText::cents(text);
    if (!cents)
        return false;
    // The result tells only whether the text was an amount, so it is true also when the amount is
    // unchanged or the row is not in the shown account.
    setRowField(rowID, localized("Edit Amount"), &ReviewRow::cents, *cents);
    return true;
}

bool AppModel::setBalance(const QString &text, const QUuid &rowID) {
    const std::optional<std::optional<qint64>> balance = typedBalance(text);
    if (!balance)
        return false;
    // Blank text arrives as an empty optional and removes the row's balance.
    setRowField(rowID, localized("Edit Balance"), &ReviewRow::balance, *balance);
    return true;
}

// --- Balances, confirmations and row selection ----------------------------------

bool AppModel::setOpening(const QString &text) {
    return setEnd(text, true);
}

bool AppModel::setClosing(const QString &text) {
    return setEnd(text, false);
}

bool AppModel::setEnd(const QString &text, bool opening) {
    const std::optional<qsizetype> accountIndex = currentAccountIndex();
    if (!accountIndex)
        return false;
    const std::optional<std::optional<qint64>> balance = typedBalance(text);
    if (!balance)
        return false;
    // Every accepted commit is a step, also when the value is the same.
    edit(m_selectedID, localized("Edit Balances"), [&](ReviewStatement &changed) {
        ReviewAccount &account = changed.accounts[*accountIndex];
        (opening ? account.opening : account.closing) = *balance;
        // One flag covers both ends, so typing either the opening or the closing balance clears it
        // for the account.
        account.endsFromRunningBalance = false;
    });
    return true;
}

void AppModel::selectNextRowToCheck() {
    const ReviewAccount *current = currentAccount();
    if (!current)
        return;
    const QList<QUuid> likely = current->likelyRows();
    if (likely.isEmpty())
        return;
    const ReviewRows &rows = current->rows;
    // Stays at -1 without a selection, which makes the search below start at row 0.
    qsizetype lastSelected = -1;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (m_rowSelection.contains(rows.at(r).id))
            lastSelected = r;
    }
    const QSet<QUuid> likelySet(likely.cbegin(), likely.cend());
    // The fallback makes the command wrap round. With likely rows 2 and 5, a selection ending at 2
    // moves to 5; one ending at 5 finds nothing further down and returns to the first likely row,
    // 2.
    QUuid chosen = likely.first();
    for (qsizetype r = lastSelected + 1; r < rows.size(); ++r) {
        if (likelySet.contains(rows.at(r).id)) {
            chosen = rows.at(r).id;
            break;
        }
    }
    setRowSelection({chosen});
}

void AppModel::selectLikelyRows() {
    const ReviewAccount *current = currentAccount();
    if (!current)
        return;
    const QList<QUuid> likely = current->likelyRows();
    // With no likely rows this empties the selection, whereas selectNextRowToCheck leaves it
    // alone.
    setRowSelection(QSet<QUuid>(likely.cbegin(), likely.cend()));
}

void AppModel::confirmBalance(const QUuid &accountID, bool confirmed) {
    const auto holds = [&](const ReviewStatement &statement) {
        return std::any_of(statement.accounts.cbegin(), statement.accounts.cend(),
                           [&](const ReviewAccount &account) { return account.id == accountID; });
    };
    // Checked first because changeStatements emits even when nothing in the list was changed.
    if (std::none_of(m_statements.cbegin(), m_statements.cend(), holds))
        return;
    changeStatements([&](QList<ReviewStatement> &list) {
        for (qsizetype s = 0; s < list.size(); ++s) {
            // Reads through as_const so that only the statement holding the account is detached.
            if (!holds(std::as_const(list)[s]))
                continue;
            for (ReviewAccount &account : list[s].accounts) {
                if (account.id != accountID)
                    continue;
                if (confirmed)
                    account.confirm();
                else
                    account.clearConfirmation();
                break;
            }
        }
    });
}

void AppModel::confirmIssues(const QUuid &statementID, bool confirmed) {
    const std::optional<qsizetype> index = indexOf(statementID);
    if (!index)
        return;
    // Going around edit() also leaves m_discardConfirmed alone, so an agreed discard still holds
    // after a confirmation.
    changeStatements([&](QList<ReviewStatement> &list) {
        if (confirmed)
            list[*index].confirmIssues();
        else
            list[*index].clearIssueConfirmation();
    });
}

} // namespace tamberlode
