/*
 * Works out from the model's current selection which menu commands can run, as a plain value that
 * can be compared with an earlier one.
 */
#include "TamberlodeApp/shell/MenuState.h"

#include "TamberlodeApp/model/AppModel.h"

namespace tamberlode {

MenuState MenuState::of(const AppModel &model) {
    const std::optional<ReviewStatement> statement = model.selected();
    const std::optional<ReviewAccount> account = model.account();
    const bool rowsSelected = !model.rowSelection().isEmpty();
    // Without a statement both date commands are off. With one, the order it was read in is off
    // and the other is on: a month-first statement offers day first.
    return {
        .closeStatement = statement.has_value(),
        .exportStatement = statement && statement->rowCount() > 0,
        .exportAll = model.statements().size() >= 2,
        .nextRowToCheck = account && !account->likelyRows().isEmpty(),
        .selectLikelyRows = account && account->gap().has_value(),
        .markAsChecked = rowsSelected,
        .reverseSign = rowsSelected,
        .addRowBelow = account.has_value(),
        // A cell being edited takes Ctrl+Backspace for its text.
        .deleteRows = rowsSelected && model.editingCells() == 0,
        .readMonthFirst = statement && statement->dateOrder != DateOrder::monthFirst,
        .readDayFirst = statement && statement->dateOrder != DateOrder::dayFirst,
    };
}

} // namespace tamberlode
