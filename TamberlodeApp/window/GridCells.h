#pragma once

#include "TamberlodeApp/window/EditTexts.h"
#include "TamberlodeApp/window/StatusColor.h"
#include "TamberlodeKit/reading/DateOrder.h"
#include "TamberlodeKit/review/ReviewAccount.h"
#include "TamberlodeKit/review/ReviewRow.h"

#include <QFontMetrics>
#include <QString>
#include <QStringList>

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

// The column's title.
QString columnTitle(GridColumn column, bool card);
bool columnStretches(GridColumn column);

// The widest texts a fixed column shows for the account's rows (none without
// an account): a date in `order` (with and without its year), the largest
// amounts either way (thousands at least), the highest page. Empty for the
// columns that stretch or hold a symbol.
QStringList widestTexts(GridColumn column, const ReviewAccount *account, DateOrder order);

// What a cell and a header section draw around their text.
struct ColumnPadding {
    int cell = 0;
    int header = 0;
};

// The column's width in these fonts: its title and each of `texts` whole,
// or the ideal width of a stretching column.
int columnWidth(GridColumn column, bool card, const QStringList &texts, const QFontMetrics &cells,
                const QFontMetrics &header, ColumnPadding padding);

} // namespace tamberlode
