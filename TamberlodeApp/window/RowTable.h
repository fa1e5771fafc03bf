#pragma once

#include "TamberlodeApp/window/GridCells.h"

#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QTableView;
class QToolButton;

namespace tamberlode {

class AppModel;
class CellDelegate;
class QueuedRefresh;
class RowTableModel;
class Spinner;

// The editable grid of the current account's rows, its selection shared with
// the model, and the bar of row actions under it.
class RowTable : public QWidget {
    Q_OBJECT

public:
    explicit RowTable(AppModel *model, QWidget *parent = nullptr);
    ~RowTable() override;

    QTableView *view() const { return m_view; }
    RowTableModel *rows() const { return m_rows; }
    CellDelegate *delegate() const { return m_delegate; }

    // The rows a context menu opened on `clicked` acts on: the selection when
    // the row is selected, the row alone otherwise, none on empty space.
    QSet<QUuid> contextTargets(const QModelIndex &clicked) const;
    std::unique_ptr<QMenu> contextMenu(const QSet<QUuid> &targets);

    // The bar's buttons, left to right: Add Row, Delete, Reverse Sign, Mark
    // as Checked, Accept Categories.
    QList<QToolButton *> barButtons() const;
    QLabel *toCheckLabel() const { return m_toCheck; }
    QLabel *suggestingLabel() const { return m_suggesting; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void applyColumns();
    ColumnPadding columnPadding() const;
    void applySelection();
    void selectionEdited();
    void updateBar();
    void fitBar();
    void showContextMenu(const QPoint &position);

    QPointer<AppModel> m_model;
    QTableView *m_view;
    RowTableModel *m_rows;
    CellDelegate *m_delegate;
    QueuedRefresh *m_refresh;
    bool m_applyingSelection = false;
    std::optional<QUuid> m_shownAccount;
    std::optional<bool> m_suggestionsOn;

    QWidget *m_bar;
    QToolButton *m_add;
    QToolButton *m_delete;
    QToolButton *m_reverse;
    QToolButton *m_mark;
    QToolButton *m_accept;
    Spinner *m_spinner;
    QLabel *m_suggesting;
    QLabel *m_toCheck;
};

} // namespace tamberlode
