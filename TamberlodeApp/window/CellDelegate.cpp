/*
 * Paints the grid's cells and runs their text editors. createEditor records in m_open, under the
 * editor's pointer, the row's id, the column and the cell's texts; filling, committing and
 * openEdit all work from that record until destroyEditor or the editor's destruction removes it.
 * Return commits in eventFilter, while the view's own commits arrive through setModelData, and
 * both end in commit. A category cell with a suggestion also carries an accept button, and
 * acceptButtonRect gives its place to painting, clicks and tooltip alike, so that the three agree.
 */
#include "TamberlodeApp/window/CellDelegate.h"

#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/window/FocusFrame.h"
#include "TamberlodeApp/window/GridView.h"
#include "TamberlodeApp/window/RowTableModel.h"
#include "TamberlodeApp/window/SymbolIcons.h"
#include "TamberlodeApp/window/UiText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace tamberlode {

namespace {

constexpr int flagSize = 14;
constexpr int acceptSize = 16;

} // namespace

CellDelegate::CellDelegate(AppModel *model, RowTableModel *rows, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model), m_rows(rows) {}

QWidget *CellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                    const QModelIndex &index) const {
    const GridCell cell = m_rows->cell(index);
    auto *editor = new CellEditor(m_model, parent);
    editor->setAlignment(Qt::Alignment(cell.trailing ? Qt::AlignRight : Qt::AlignLeft) |
                         Qt::AlignVCenter);
    editor->setPlaceholderText(cell.placeholder);
    editor->setAccessibleName(cell.label);
    editor->setCounted(true);
    // The row is kept by id, not by number, so a commit still names the same row if rows have
    // moved while the editor was open.
    m_open.insert(editor, {m_rows->row(index.row()).id, GridColumn(index.column()), cell.texts});
    // An editor that goes with its view, not through destroyEditor, is forgotten too.
    connect(editor, &QObject::destroyed, this, [this, editor] { m_open.remove(editor); });
    return editor;
}

void CellDelegate::setEditorData(QWidget *editor, const QModelIndex &) const {
    // The plain value replaces the shown form once, when editing starts;
    // later changes of the row never overwrite what is being typed.
    auto *cellEditor = static_cast<CellEditor *>(editor);
    // The view calls this again when the cell's data changes; the "filled" property, unset on a
    // new editor, lets only the first call through.
    const auto opened = m_open.constFind(cellEditor);
    if (opened == m_open.cend() || cellEditor->property("filled").toBool())
        return;
    cellEditor->setText(opened->texts.value);
    cellEditor->setProperty("filled", true);
}

// The typed text is handed over with the texts the cell had when editing began, not those it has
// now; the callback stores it under the recorded row and column.
CommitResult CellDelegate::commit(CellEditor *editor, const Opened &opened) const {
    return editor->commitTyped(opened.texts, [&](const QString &typed) {
        return m_rows->commit(opened.rowID, opened.column, typed);
    });
}

// The result of the commit is dropped here, so a refusal can't hold the editor open on this path;
// only Return does that.
void CellDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &) const {
    auto *cellEditor = static_cast<CellEditor *>(editor);
    if (const auto opened = m_open.constFind(cellEditor); opened != m_open.cend())
        commit(cellEditor, *opened);
}

void CellDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const {
    auto *cellEditor = static_cast<CellEditor *>(editor);
    // Forgotten at once, because the base class deletes the editor later and openEditor would go
    // on returning it until then.
    m_open.remove(cellEditor);
    cellEditor->setCounted(false);
    QStyledItemDelegate::destroyEditor(editor, index);
}

void CellDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                        const QModelIndex &) const {
    editor->setGeometry(option.rect);
}

bool CellDelegate::eventFilter(QObject *object, QEvent *event) {
    auto *editor = qobject_cast<CellEditor *>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const auto &keyEvent = *static_cast<QKeyEvent *>(event);
        // The grid takes the keys that leave it; leaving closes the editor.
        if (GridView::leavesGrid(keyEvent))
            return false;
        const int key = keyEvent.key();
        const auto opened = m_open.constFind(editor);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && opened != m_open.cend()) {
            if (commit(editor, *opened) == CommitResult::refused) {
                // The stored value comes back and the cell stays in editing.
                editor->setText(opened->texts.value);
                // With everything selected, the next key typed replaces the restored value.
                editor->selectAll();
            } else {
                // The text is already stored, so commitData isn't emitted: it would commit a
                // second time through setModelData. NoHint keeps the view from opening another
                // editor.
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            }
            return true;
        }
    }
    // Other events go to the base class, which on Escape closes the editor without committing.
    return QStyledItemDelegate::eventFilter(object, event);
}

std::optional<CellDelegate::OpenEdit> CellDelegate::openEdit() const {
    // Returns on the first turn of the loop. The text and cursor are read from the live editor, so
    // they include typing that isn't committed.
    for (auto it = m_open.cbegin(); it != m_open.cend(); ++it)
        return OpenEdit{it->rowID, it->column, it.key()->text(), it.key()->cursorPosition()};
    return std::nullopt;
}

CellEditor *CellDelegate::openEditor() const {
    return m_open.isEmpty() ? nullptr : m_open.cbegin().key();
}

QRect CellDelegate::acceptButtonRect(const QRect &cell) {
    // In a cell 100 wide and 24 high at 0,0, right() is 99 and the centre's y is 11, so the button
    // starts at 80,4 and leaves 4 pixels free to its right, above and below.
    return QRect(cell.right() - acceptSize - 3, cell.center().y() - acceptSize / 2 + 1, acceptSize,
                 acceptSize);
}

void CellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const {
    const auto column = GridColumn(index.column());
    // The style's own mark of the current cell is too faint to find.
    QStyleOptionViewItem plain = option;
    // Cleared on a copy only: the base class then draws no focus mark, while the untouched option
    // still tells whether to draw the frame below.
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
    if (option.state & QStyle::State_HasFocus)
        drawFocusFrame(*painter, option.rect, option.palette,
                       option.state & QStyle::State_Selected);
    if (column == GridColumn::flag) {
        const FlagCell flag = m_rows->flag(index.row());
        if (flag.symbol.isEmpty())
            return;
        // On a selected row the symbol takes the selection's text colour, as
        // the row's texts do.
        const QColor tint = option.state & QStyle::State_Selected
                                ? option.palette.color(QPalette::HighlightedText)
                                : color(flag.color, option.palette);
        // Drawn at the device's pixel ratio, so the symbol stays sharp on a high-density screen.
        const QPixmap pixmap =
            tintedSymbol(flag.symbol, tint, flagSize, painter->device()->devicePixelRatioF());
        const QRect target(option.rect.center().x() - flagSize / 2 + 1,
                           option.rect.center().y() - flagSize / 2 + 1, flagSize, flagSize);
        painter->drawPixmap(target, pixmap);
        return;
    }
    if (column != GridColumn::category)
        return;
    const QString suggestion = index.data(RowTableModel::PlaceholderRole).toString();
    if (suggestion.isEmpty())
        return;
    const QRect button = acceptButtonRect(option.rect);
    // In a cell spanning 0 to 99 the text gets 4 to 75 and the button starts at 80, so a long
    // suggestion is elided before it reaches the button.
    QRect text = option.rect.adjusted(4, 0, -(acceptSize + 8), 0);
    painter->save();
    painter->setPen(option.palette.color(QPalette::PlaceholderText));
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(suggestion, Qt::ElideRight, text.width()));
    painter->drawPixmap(button, tintedSymbol(QStringLiteral("checkmark.circle"),
                                             option.palette.color(QPalette::PlaceholderText),
                                             acceptSize, painter->device()->devicePixelRatioF()));
    painter->restore();
}

bool CellDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                               const QStyleOptionViewItem &option, const QModelIndex &index) {
    // The event type is tested before the cast, which holds only for mouse events.
    const bool onAccept =
        GridColumn(index.column()) == GridColumn::category &&
        (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress ||
         event->type() == QEvent::MouseButtonDblClick) &&
        !index.data(RowTableModel::PlaceholderRole).toString().isEmpty() &&
        acceptButtonRect(option.rect)
            .contains(static_cast<QMouseEvent *>(event)->position().toPoint());
    if (!onAccept)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // A press or double-click on the button is only swallowed; the suggestion is accepted on
    // release.
    if (event->type() == QEvent::MouseButtonRelease && m_model)
        m_model->acceptCategory(index.data(RowTableModel::RowIdRole).toUuid());
    // Reporting the event as handled keeps the view from opening an editor for a click on the
    // button.
    return true;
}

bool CellDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                             const QStyleOptionViewItem &option, const QModelIndex &index) {
    const QString suggestion = index.data(RowTableModel::PlaceholderRole).toString();
    if (event->type() == QEvent::ToolTip && GridColumn(index.column()) == GridColumn::category &&
        !suggestion.isEmpty() && acceptButtonRect(option.rect).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), uiText("Accept “%@”", {suggestion}), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace tamberlode
