/*
 * Adds spreadsheet-like keys to the table view. keyPressEvent() first asks leavesGrid() whether to
 * give up the focus, then tries Return as an edit key, and hands the rest to QTableView, which
 * calls back into moveCursor() for Tab.
 */
#include "TamberlodeApp/window/GridView.h"

#include "TamberlodeApp/window/GridCells.h"

#include <QKeyEvent>

namespace tamberlode {

std::optional<bool> GridView::leavesGrid(const QKeyEvent &event) {
    if (!(event.modifiers() & Qt::ControlModifier))
        return std::nullopt;
    // Shift+Tab comes as Backtab from the keyboard, as Tab with Shift from others.
    if (event.key() == Qt::Key_Backtab)
        return false;
    if (event.key() == Qt::Key_Tab)
        return !(event.modifiers() & Qt::ShiftModifier);
    return std::nullopt;
}

QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if (action != MoveNext && action != MovePrevious)
        return QTableView::moveCursor(action, modifiers);
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return QTableView::moveCursor(action, modifiers);
    const int step = action == MoveNext ? 1 : -1;
    const int rows = model()->rowCount();
    int row = current.row();
    int column = current.column();
    // Fourteen steps reach the same column two rows on, so the search ends even where no cell is
    // editable. From column 6, MoveNext wraps to column 0 of the next row.
    for (int tries = 0; tries < 2 * gridColumnCount; ++tries) {
        column += step;
        if (column == gridColumnCount || column < 0) {
            row += step;
            if (row < 0 || row >= rows)
                return {};
            column = step > 0 ? 0 : gridColumnCount - 1;
        }
        const QModelIndex next = model()->index(row, column);
        if (!isColumnHidden(column) && (next.flags() & Qt::ItemIsEditable))
            return next;
    }
    return {};
}

void GridView::keyPressEvent(QKeyEvent *event) {
    // Tests whether there is an answer, not the answer itself: false means backward and must enter
    // this branch too.
    if (const std::optional<bool> forward = leavesGrid(*event)) {
        // Taking the focus closes an open editor, which commits what was typed.
        setFocus(Qt::OtherFocusReason);
        // Calls QWidget's version because the item view's override would turn this into a Tab
        // between cells.
        QWidget::focusNextPrevChild(*forward);
        event->accept();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && state() != EditingState && edit(currentIndex(), EditKeyPressed, event)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace tamberlode
