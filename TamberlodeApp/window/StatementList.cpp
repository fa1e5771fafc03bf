/*
 * Shows the open statements and the files being read as one list, and keeps its selection in step
 * with the app model. Model signals reach refresh() through the queued refresh object; it updates
 * the lines, puts spinner widgets on the files being read and then applies the model's selected
 * id. A selection made in the view goes back through selectionEdited(), and m_applying keeps the
 * two directions from feeding each other. Statement lines are painted by the delegate, while lines
 * being read get only their background from it and their content from a widget.
 */
#include "TamberlodeApp/window/StatementList.h"

#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/window/Contrast.h"
#include "TamberlodeApp/window/ElidedLabel.h"
#include "TamberlodeApp/window/FocusFrame.h"
#include "TamberlodeApp/window/QueuedRefresh.h"
#include "TamberlodeApp/window/Spinner.h"
#include "TamberlodeApp/window/StatementListModel.h"
#include "TamberlodeApp/window/SymbolIcons.h"
#include "TamberlodeApp/window/UiText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tamberlode {

namespace {

// Width of the column that holds the status symbol. With 8 of margin before it and 8 after it, the
// texts start 34 from the line's left edge.
constexpr int symbolWidth = 18;

// One statement: its status symbol, then its name over its status line.
class StatementRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height depends on the fonts alone: heights of 17 and 14 give 17 + 14 + 12 = 43. The
    // caption factor of 0.85 must match the one in paint(), or the two texts no longer fit the
    // line they were measured for.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override {
        QFont caption = option.font;
        caption.setPointSizeF(caption.pointSizeF() * 0.85);
        return {120, option.fontMetrics.height() + QFontMetrics(caption).height() + 12};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        QStyleOptionViewItem base = option;
        initStyleOption(&base, index);
        // With text and icon removed, the style draws just the line's background and selection;
        // the symbol and texts are painted further down.
        base.text.clear();
        base.icon = {};
        // The style's focus mark is a faint line on the selected line, so the
        // window draws its own. The view's current line may be one the user
        // did not select (a file being read, a line clicked while another
        // stays selected): a focus mark there would look like a selection.
        base.state &= ~QStyle::State_HasFocus;
        // The line's texts, in the highlighted text's colour, read at 4.5:1
        // on the selection: a light accent is deepened under them.
        base.palette.setColor(QPalette::Highlight,
                              shadeAgainst(option.palette.color(QPalette::Highlight),
                                           {option.palette.color(QPalette::HighlightedText)}, 4.5));
        QStyle *style = option.widget ? option.widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &base, painter, option.widget);
        if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Selected))
            drawFocusFrame(*painter, option.rect, option.palette, true);
        if (index.data(StatementListModel::ReadingRole).toBool())
            return; // a spinner and the name stand there as widgets
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &palette = option.palette;
        const QRect area = option.rect.adjusted(8, 0, -8, 0);
        const QColor tint =
            color(StatusColor(index.data(StatementListModel::ColorRole).toInt()), palette);
        const int iconSize = option.fontMetrics.height();
        // Centres the symbol in its column and in the line's height. A size of 16 in the column of
        // 18 leaves 1 on the left.
        const QRect iconRect(area.left() + (symbolWidth - iconSize) / 2,
                             area.center().y() - iconSize / 2, iconSize, iconSize);
        painter->drawPixmap(iconRect,
                            tintedSymbol(index.data(StatementListModel::SymbolRole).toString(),
                                         selected ? palette.color(QPalette::HighlightedText) : tint,
                                         iconSize, painter->device()->devicePixelRatioF()));

        QFont caption = option.font;
        caption.setPointSizeF(caption.pointSizeF() * 0.85);
        const QFontMetrics captionMetrics(caption);
        const int textLeft = area.left() + symbolWidth + 8;
        const int top =
            option.rect.top() +
            (option.rect.height() - option.fontMetrics.height() - captionMetrics.height() - 1) / 2;
        const QRect nameRect(textLeft, top, area.right() - textLeft, option.fontMetrics.height());
        // QRect::bottom() is the last row inside the rectangle, so adding 2 leaves one empty row
        // between name and status.
        const QRect statusRect(textLeft, nameRect.bottom() + 2, nameRect.width(),
                               captionMetrics.height());
        // The view paints its lines with one painter, so the font and pen set here are put back
        // before the next line.
        painter->save();
        painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(index.data().toString(), Qt::ElideMiddle,
                                                        nameRect.width()));
        painter->setFont(caption);
        painter->setPen(
            palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
        painter->drawText(
            statusRect, Qt::AlignLeft | Qt::AlignVCenter,
            captionMetrics.elidedText(index.data(StatementListModel::StatusTextRole).toString(),
                                      Qt::ElideRight, statusRect.width()));
        painter->restore();
    }
};

// A file being read: a small spinner and its name, truncated in the middle.
QWidget *readingLine(const QString &name, const QString &accessibleName, QWidget *parent) {
    // The label and spinner are children of the line, so they go when the view deletes it.
    auto *line = new QWidget(parent);
    auto *label = new ElidedLabel(Qt::ElideMiddle, line);
    label->setFullText(name);
    label->setForegroundRole(QPalette::PlaceholderText);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(10, 0, 8, 0);
    layout->setSpacing(8);
    layout->addWidget(new Spinner(14, line));
    layout->addWidget(label, 1);
    line->setAccessibleName(accessibleName);
    return line;
}

// A click on a file being read leaves the selected statement selected, and
// a right click only opens the clicked line's menu: it selects nothing.
class ListView : public QListView {
public:
    using QListView::QListView;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override {
        // The usual command for a click clears the selection and then selects the clicked line. On
        // a line that can't be selected, that would leave nothing selected. Clicks on empty space
        // have no valid index and keep the standard behaviour.
        if (index.isValid() && !(index.flags() & Qt::ItemIsSelectable))
            return QItemSelectionModel::NoUpdate;
        return QListView::selectionCommand(index, event);
    }

    void mousePressEvent(QMouseEvent *event) override {
        // The base class would move the current line and the selection. The menu still opens,
        // because its request arrives as a separate event.
        if (event->button() == Qt::RightButton)
            event->accept();
        else
            QListView::mousePressEvent(event);
    }
};

} // namespace

StatementList::StatementList(AppModel *model, QWidget *parent)
    : QWidget(parent), m_model(model), m_lines(new StatementListModel(model, this)),
      m_view(new ListView(this)), m_open(new QPushButton(this)),
      m_refresh(new QueuedRefresh(this, [this] { refresh(); })) {
    auto *header = new QLabel(uiText("Statements"), this);
    QFont bold = header->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 0.9);
    header->setFont(bold);
    header->setForegroundRole(QPalette::PlaceholderText);
    header->setContentsMargins(12, 10, 12, 4);

    m_view->setModel(m_lines);
    m_view->setItemDelegate(new StatementRowDelegate(m_view));
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setFrameShape(QFrame::NoFrame);
    // Holds because the delegate's size hint ignores the index; a height that varied by line would
    // need this turned off.
    m_view->setUniformItemSizes(true);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->setAccessibleName(uiText("Statements"));
    // setModel() gives the view a new selection model, so this connection has to come after it.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &StatementList::selectionEdited);
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        std::unique_ptr<QMenu> menu = contextMenu(m_view->indexAt(position));
        if (!menu)
            return;
        // popup() returns at once, so a menu still held by the unique_ptr would be deleted while
        // opening. From here on, closing the menu deletes it.
        QMenu *shown = menu.release();
        shown->setAttribute(Qt::WA_DeleteOnClose);
        shown->popup(m_view->viewport()->mapToGlobal(position));
    });

    m_open->setText(uiText("Open Statements…"));
    m_open->setIcon(symbolIcon(QStringLiteral("plus")));
    m_open->setFlat(true);
    m_open->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(m_open, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->showOpenPanel();
    });
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(10, 10, 10, 10);
    bottom->addWidget(m_open);
    bottom->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(m_view, 1);
    layout->addLayout(bottom);

    if (m_model) {
        // A change in any of the three can alter the lines or the selection, so they share one
        // refresh.
        for (auto signal : {&AppModel::statementsChanged, &AppModel::readingChanged,
                            &AppModel::selectedIDChanged})
            connect(m_model, signal, m_refresh, &QueuedRefresh::request);
    }
    // Fills the list once directly, since the signals report only later changes.
    refresh();
}

void StatementList::refresh() {
    // A reset makes the view drop its index widgets, so the files being read need new ones.
    // Without a reset the old widgets still stand on the same rows, and replacing them would
    // restart their spinners.
    if (m_lines->refresh()) {
        for (int row = 0; row < m_lines->rowCount(); ++row) {
            if (!m_lines->isReading(row))
                continue;
            const QModelIndex index = m_lines->index(row);
            m_view->setIndexWidget(index, readingLine(index.data().toString(),
                                                      index.data(Qt::AccessibleTextRole).toString(),
                                                      m_view));
        }
    }
    // A reset also clears the view's selection without sending selectionChanged, so the selection
    // is always compared with the model's again. An id that has no line gives -1, which stands for
    // no selection.
    const int row = m_model ? m_lines->rowOf(m_model->selectedID()) : -1;
    const QModelIndex wanted = row >= 0 ? m_lines->index(row) : QModelIndex();
    const QModelIndexList current = m_view->selectionModel()->selectedIndexes();
    // If the view already agrees, nothing is touched, and the current line stays where the user
    // left it.
    if ((wanted.isValid() && current == QModelIndexList{wanted}) ||
        (!wanted.isValid() && current.isEmpty()))
        return;
    // The calls below send selectionChanged before they return. The flag makes selectionEdited()
    // ignore it, so the model is not told of a choice it made itself.
    m_applying = true;
    if (wanted.isValid())
        m_view->selectionModel()->setCurrentIndex(wanted, QItemSelectionModel::ClearAndSelect);
    else
        m_view->selectionModel()->clearSelection();
    m_applying = false;
}

void StatementList::selectionEdited() {
    if (m_applying || !m_model)
        return;
    const QModelIndexList selected = m_view->selectionModel()->selectedIndexes();
    // Single selection means the first index is the only one. An empty selection is passed on as a
    // null id.
    m_model->setSelectedID(
        selected.isEmpty() ? QUuid() : selected.first().data(StatementListModel::IdRole).toUuid());
}

std::unique_ptr<QMenu> StatementList::contextMenu(const QModelIndex &index) {
    // Empty space and files being read have no statement to close, so callers must expect a null
    // result.
    if (!index.isValid() || index.data(StatementListModel::ReadingRole).toBool())
        return nullptr;
    // The action keeps the id and not the index, since rows can shift while the menu is open. If
    // the statement list goes first, the connection goes with it.
    const QUuid id = index.data(StatementListModel::IdRole).toUuid();
    auto menu = std::make_unique<QMenu>(this);
    connect(menu->addAction(uiText("Close Statement")), &QAction::triggered, this, [this, id] {
        if (m_model)
            m_model->closeStatement(id);
    });
    return menu;
}

} // namespace tamberlode
