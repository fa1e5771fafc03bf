#pragma once

#include "TamberlodeApp/window/EditTexts.h"
#include "TamberlodeApp/window/StatusColor.h"
#include "TamberlodeKit/reading/DateOrder.h"
#include "TamberlodeKit/review/ReviewRow.h"

#include <QString>

namespace tamberlode {

// The grid's columns, left to right.
enum class GridColumn { flag, date, description, category, amount, balance, page };
inline constexpr int gridColumnCount = 7;

// What one cell of the grid shows and edits.
struct GridCell {
    EditTexts texts;
    StatusColor color = StatusColor::primary;
    QString label;       // the field's label, also its accessibility label
    QString placeholder; // greyed while the text is empty (a suggested category)
    bool trailing = false;

    // The accessibility value: the shown text, or the suggestion for an empty cell.
    QString accessibleValue() const;
};

// The cell of `row` in `column`; the flag column is drawn by FlagCell.
GridCell gridCell(const ReviewRow &row, GridColumn column, DateOrder order, bool card);

// The column's title, and its width (fixed, or the ideal of a stretching one).
QString columnTitle(GridColumn column, bool card);
int columnWidth(GridColumn column, bool card);
bool columnStretches(GridColumn column);

} // namespace tamberlode
