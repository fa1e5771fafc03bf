#pragma once

#include <QTableView>

#include <optional>

class QKeyEvent;

namespace tamberlode {

// The row grid's table view. Tab and Shift+Tab step over the cells that
// cannot be edited, onto the next row when a row ends, as a spreadsheet does;
// Ctrl+Tab and Ctrl+Shift+Tab leave the grid, from a cell editor too. Return
// starts editing the current cell.
class GridView : public QTableView {
    Q_OBJECT

public:
    using QTableView::QTableView;

    // Whether `event` leaves the grid: forward (true), backward (false) or not.
    static std::optional<bool> leavesGrid(const QKeyEvent &event);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace tamberlode
