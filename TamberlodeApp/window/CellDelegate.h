#pragma once

#include "TamberlodeApp/window/CellEditor.h"
#include "TamberlodeApp/window/GridCells.h"

#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QUuid>

#include <optional>

namespace tamberlode {

class AppModel;
class CellEditor;
class RowTableModel;

// Draws the grid's flag and category cells and edits the others with a
// CellEditor. Return commits and stays open when the text is refused; Tab and
// leaving the cell commit as they close; Escape abandons the text.
class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // The cell an editor was opened on and the text typed into it so far.
    struct OpenEdit {
        QUuid rowID;
        GridColumn column = GridColumn::date;
        QString typed;
        int cursor = 0;
    };

    CellDelegate(AppModel *model, RowTableModel *rows, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The editor open now, if any.
    std::optional<OpenEdit> openEdit() const;
    CellEditor *openEditor() const;

    // Where the accept button of a suggested category sits in its cell.
    static QRect acceptButtonRect(const QRect &cell);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    struct Opened {
        QUuid rowID;
        GridColumn column;
        EditTexts texts;
    };
    CommitResult commit(CellEditor *editor, const Opened &opened) const;

    QPointer<AppModel> m_model;
    RowTableModel *m_rows;
    mutable QHash<CellEditor *, Opened> m_open;
};

} // namespace tamberlode
