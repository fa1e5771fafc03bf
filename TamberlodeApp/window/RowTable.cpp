/*
 * Joins a table view over RowTableModel to the application model, with a bar of row actions
 * beneath. Signals of the model go through m_refresh into refresh(), which takes the rows first
 * and then sets columns, selection and bar, since these read what the rows have just worked out. A
 * selection made in the view travels the other way, through selectionEdited() into the model, and
 * m_applyingSelection keeps the two directions from feeding each other. Buttons, the Delete key
 * and the context menu act on the model alone; the grid follows when its signals come back.
 */
#include "TamberlodeApp/window/RowTable.h"

#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/window/CellDelegate.h"
#include "TamberlodeApp/window/CellEditor.h"
#include "TamberlodeApp/window/CommandButton.h"
#include "TamberlodeApp/window/GridView.h"
#include "TamberlodeApp/window/QueuedRefresh.h"
#include "TamberlodeApp/window/RowBarState.h"
#include "TamberlodeApp/window/RowTableModel.h"
#include "TamberlodeApp/window/Spinner.h"
#include "TamberlodeApp/window/UiText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamberlode {

namespace {

QToolButton *barButton(const char *title, const QString &symbol, const QString &help,
                       QWidget *parent) {
    QToolButton *button = commandButton(uiText(title), symbol, help, parent);
    button->setAutoRaise(true);
    // A click takes the focus, so an open cell editor commits and closes
    // before the button acts on the rows.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

RowTable::RowTable(AppModel *model, QWidget *parent)
    : QWidget(parent), m_model(model), m_view(new GridView(this)),
      m_rows(new RowTableModel(model, this)), m_delegate(new CellDelegate(model, m_rows, this)),
      m_refresh(new QueuedRefresh(this, [this] { refresh(); })), m_bar(new QWidget(this)) {
    // The model goes in before anything below asks for the selection model or sizes a header
    // section: setModel() gives the view a new selection model, and a header has no sections
    // without a model.
    m_view->setModel(m_rows);
    m_view->setItemDelegate(m_delegate);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A double click, the platform's edit key or plain typing opens an editor; a single click only
    // selects.
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_view->setShowGrid(false);
    m_view->setAlternatingRowColors(true);
    m_view->setWordWrap(false);
    m_view->setTextElideMode(Qt::ElideRight);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->verticalHeader()->hide();
    // Rows of one height: the view never measures thousands of rows.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 10);
    QHeaderView *header = m_view->horizontalHeader();
    header->setHighlightSections(false);
    header->setMinimumSectionSize(24);
    for (int c = 0; c < gridColumnCount; ++c) {
        const auto column = GridColumn(c);
        // Starting widths, with no texts to measure yet and no card account. With a model, the
        // refresh() that ends the constructor already fits date, amount, balance and page to their
        // texts.
        header->resizeSection(c, columnWidth(column, false, {}, m_view->fontMetrics(),
                                             header->fontMetrics(), columnPadding()));
        // Description takes the width that is left over. An Interactive column can be dragged by
        // the user, and the width stays because applyColumns() resizes none but the date, amount,
        // balance and page columns.
        header->setSectionResizeMode(c, column == GridColumn::description ? QHeaderView::Stretch
                                        : columnStretches(column)         ? QHeaderView::Interactive
                                                                          : QHeaderView::Fixed);
    }
    m_view->setAccessibleName(uiText("Rows"));

    // The table's own delete command; an open editor keeps Delete for its text.
    auto *deleteKey =
        new QShortcut(QKeySequence::Delete, m_view, nullptr, nullptr, Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, [this] {
        if (m_model)
            m_model->deleteSelectedRows();
    });
    connect(m_view, &QWidget::customContextMenuRequested, this, &RowTable::showContextMenu);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RowTable::selectionEdited);

    m_add = barButton("Add Row", QStringLiteral("plus"),
                      uiText("Adds a row below the selected one, for a transaction that wasn’t "
                             "read (%@).",
                             {shortcutText(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N))}),
                      m_bar);
    m_delete = barButton("Delete", QStringLiteral("minus"),
                         uiText("Deletes the selected rows (%@).",
                                {shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Backspace))}),
                         m_bar);
    m_reverse = barButton("Reverse Sign", QStringLiteral("plusminus"),
                          uiText("Turns money in into money out, or the other way round (%@).",
                                 {shortcutText(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R))}),
                          m_bar);
    m_mark = barButton("Mark as Checked", QStringLiteral("checkmark"),
                       uiText("Clears the reader’s flags on the selected rows (%@).",
                              {shortcutText(QKeySequence(Qt::CTRL | Qt::Key_K))}),
                       m_bar);
    m_accept = barButton("Accept Categories", QStringLiteral("checkmark.circle"),
                         uiText("Accepts the suggested categories on the selected rows, or on "
                                "every row when none is selected."),
                         m_bar);
    connect(m_add, &QToolButton::clicked, this, [this] { m_model->addRow(); });
    connect(m_delete, &QToolButton::clicked, this, [this] { m_model->deleteSelectedRows(); });
    connect(m_reverse, &QToolButton::clicked, this,
            [this] { m_model->reverseSign(uiText("Reverse Sign")); });
    connect(m_mark, &QToolButton::clicked, this,
            [this] { m_model->markAsChecked(uiText("Mark as Checked")); });
    connect(m_accept, &QToolButton::clicked, this, [this] { m_model->acceptCategories(); });

    m_spinner = new Spinner(14, m_bar);
    m_suggesting = new QLabel(uiText("Suggesting categories…"), m_bar);
    m_toCheck = new QLabel(m_bar);
    for (QLabel *label : {m_suggesting, m_toCheck})
        label->setForegroundRole(QPalette::PlaceholderText);

    auto *barLayout = new QHBoxLayout(m_bar);
    // The side margins, the spacing and the gap of 8 below are counted again by hand in fitBar(),
    // so a change here has to be made there too.
    barLayout->setContentsMargins(12, 4, 12, 4);
    barLayout->setSpacing(6);
    // The button pointers have no value until they are assigned above, so barButtons() can't be
    // called any earlier in the constructor.
    for (QToolButton *button : barButtons())
        barLayout->addWidget(button);
    barLayout->addStretch(1);
    barLayout->addSpacing(8);
    barLayout->addWidget(m_spinner);
    barLayout->addWidget(m_suggesting);
    barLayout->addSpacing(6);
    barLayout->addWidget(m_toCheck);
    m_bar->setAutoFillBackground(true);
    m_bar->setBackgroundRole(QPalette::Window);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_bar);

    if (m_model) {
        // Whatever changed, the same refresh runs and finds the differences itself. The list
        // compiles only while these signals share one signature.
        for (auto signal : {&AppModel::statementsChanged, &AppModel::selectedIDChanged,
                            &AppModel::accountIndexChanged, &AppModel::rowSelectionChanged,
                            &AppModel::onlyToCheckChanged, &AppModel::suggestCategoriesChanged,
                            &AppModel::aiStatusChanged, &AppModel::suggestingAccountChanged})
            connect(m_model, signal, m_refresh, &QueuedRefresh::request);
    }
    // The first fill runs directly, so that rows, widths and bar are in place when the constructor
    // returns.
    refresh();
}

RowTable::~RowTable() = default;

QList<QToolButton *> RowTable::barButtons() const {
    return {m_add, m_delete, m_reverse, m_mark, m_accept};
}

void RowTable::refresh() {
    if (!m_model)
        return;
    // Rows that go away with a reset take their editor along; what was typed
    // comes back in a new editor when the row is still shown.
    const std::optional<CellDelegate::OpenEdit> edit = m_delegate->openEdit();
    const bool reset = m_rows->refresh();
    // Without a reset the open editor is still there and needs nothing.
    if (reset && edit) {
        if (const std::optional<int> row = m_rows->rowOf(edit->rowID)) {
            m_view->edit(m_rows->index(*row, int(edit->column)));
            // The view asks the delegate for the editor inside edit(), so it can be fetched right
            // after; none may have opened. The text goes in before the cursor, whose position
            // counts within that text.
            if (CellEditor *editor = m_delegate->openEditor()) {
                editor->setText(edit->typed);
                editor->setCursorPosition(edit->cursor);
            }
        }
    }
    applyColumns();
    // A reset empties the view's selection without sending selectionChanged, so the model still
    // holds the selected ids and they are put back here.
    applySelection();
    updateBar();

    const std::optional<ReviewAccount> account = m_model->account();
    const std::optional<QUuid> accountID = account ? std::optional(account->id) : std::nullopt;
    const bool suggestionsOn = m_rows->suggestionsOn();
    // An empty m_shownAccount counts as a change. That covers the first refresh, and also each
    // refresh while there is no account.
    const bool accountChanged = !m_shownAccount.has_value() || *m_shownAccount != accountID;
    // The first refresh has no earlier setting to compare with and needs none, since
    // accountChanged is true then.
    const bool settingChanged = m_suggestionsOn.has_value() && *m_suggestionsOn != suggestionsOn;
    // Both are stored before suggestCategoriesIfNeeded() is called, so that a refresh following
    // from it compares with what is shown now.
    m_shownAccount = accountID;
    m_suggestionsOn = suggestionsOn;
    // Other rows open at their top; a selected row was scrolled to above.
    if (accountChanged && m_model->rowSelection().isEmpty())
        m_view->scrollToTop();
    if (accountChanged || settingChanged)
        m_model->suggestCategoriesIfNeeded();
}

ColumnPadding RowTable::columnPadding() const {
    // A cell's text sits inside the focus frame's margin and a pixel more on
    // each side; a header section's inside its margin. A pixel to spare
    // each keeps rounding from eliding.
    const QStyle *style = m_view->style();
    QHeaderView *header = m_view->horizontalHeader();
    // With a focus frame margin of 2 and a header margin of 4, a cell gets 2 * (2 + 1) + 2 = 8
    // pixels and a header section 2 * 4 + 2 = 10.
    return {.cell = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1) + 2,
            .header = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2};
}

void RowTable::applyColumns() {
    // The fixed columns hold their widest text in the font the grid has now.
    const bool card = m_rows->card();
    QHeaderView *header = m_view->horizontalHeader();
    for (const GridColumn column :
         {GridColumn::date, GridColumn::amount, GridColumn::balance, GridColumn::page}) {
        const int width =
            columnWidth(column, card, m_rows->widestTexts(column), m_view->fontMetrics(),
                        header->fontMetrics(), columnPadding());
        if (header->sectionSize(int(column)) != width)
            header->resizeSection(int(column), width);
    }
    // The balance column got its width above even if it is hidden; the header keeps that width for
    // when the column shows again.
    m_view->setColumnHidden(int(GridColumn::balance), !m_rows->hasBalances());
    m_view->setColumnHidden(int(GridColumn::category), !m_rows->showCategory());
}

// Brings the model's selected ids into the view. An id whose row isn't shown is passed over here
// but stays selected in the model.
void RowTable::applySelection() {
    const QSet<QUuid> &wanted = m_model->rowSelection();
    QItemSelectionModel *selection = m_view->selectionModel();
    // Rows to select, as runs of neighbours, so that thousands cost little.
    QList<int> rows;
    rows.reserve(wanted.size());
    for (const QUuid &id : wanted) {
        if (const std::optional<int> row = m_rows->rowOf(id))
            rows.append(*row);
    }
    // A QSet has no order, and the runs below are found by comparing each row with the next.
    std::sort(rows.begin(), rows.end());
    QItemSelection target;
    const int last = gridColumnCount - 1;
    // Rows 2, 3, 4 and 9 become two ranges, 2 to 4 and 9 to 9.
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        target.append(QItemSelectionRange(m_rows->index(rows[i], 0), m_rows->index(rows[j], last)));
        i = j + 1;
    }
    QSet<int> current;
    for (const QItemSelectionRange &range : selection->selection()) {
        for (int r = range.top(); r <= range.bottom(); ++r)
            current.insert(r);
    }
    // After the user's own click the model's signal leads back here with the rows the view already
    // has. Stopping keeps the current cell and the scroll position where the user left them.
    if (current == QSet<int>(rows.cbegin(), rows.cend()))
        return;
    // select() sends selectionChanged before it returns. Without this flag selectionEdited() would
    // write the view's rows back to the model, and the ids of selected rows that aren't shown
    // would be lost.
    m_applyingSelection = true;
    selection->select(target, QItemSelectionModel::ClearAndSelect);
    if (!rows.isEmpty()) {
        const QModelIndex first = m_rows->index(rows.first(), int(GridColumn::date));
        // NoUpdate moves the current cell, from which the keyboard goes on, to the first selected
        // row and leaves the selection as it is.
        selection->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        m_view->scrollTo(first);
    }
    m_applyingSelection = false;
}

// Hands the view's selection to the model as ids, because row numbers stop being right once rows
// are filtered, added or deleted.
void RowTable::selectionEdited() {
    if (m_applyingSelection || !m_model)
        return;
    QSet<QUuid> ids;
    for (const QItemSelectionRange &range : m_view->selectionModel()->selection()) {
        for (int r = range.top(); r <= range.bottom(); ++r)
            ids.insert(m_rows->row(r).id);
    }
    m_model->setRowSelection(std::move(ids));
}

void RowTable::updateBar() {
    // Without an account the count is absent and its label hidden, whereas an account with nothing
    // to check shows 0. With suggestions on but none pending, the accept button is shown and
    // disabled.
    const RowBarState state = RowBarState::of(
        !m_model->rowSelection().isEmpty(), m_rows->suggestionsOn(),
        m_model->pendingSuggestionCount(),
        m_rows->hasAccount() ? std::optional(m_rows->likelyRowCount()) : std::nullopt);
    for (QToolButton *button : {m_delete, m_reverse, m_mark})
        button->setEnabled(state.selectionActions);
    m_accept->setVisible(state.acceptShown);
    m_accept->setEnabled(state.acceptEnabled);
    // A null id means no account is being worked on. The id isn't compared with the account shown,
    // so the spinner also turns for another one.
    const bool suggesting = !m_model->suggestingAccount().isNull();
    m_spinner->setVisible(suggesting);
    m_suggesting->setVisible(suggesting);
    m_toCheck->setVisible(state.toCheck.has_value());
    if (state.toCheck)
        m_toCheck->setText(uiText("%lld to check", {qint64(*state.toCheck)}));
    // Comes last because the texts and the visibility set above decide how much room the bar
    // needs.
    fitBar();
}

void RowTable::fitBar() {
    // Titles beside icons while they fit; icons alone in a narrow grid.
    int needed = 24 + 8 + 16;
    for (QToolButton *button : barButtons()) {
        // isVisibleTo() is true for a widget that would show along with the bar. isVisible() would
        // be false for all of them until the window is on screen, and the first fit would count
        // nothing.
        if (button->isVisibleTo(m_bar)) {
            // Measured with its title, whatever style it has now. A button showing only its icon
            // would report the small width, the titles would seem to fit, and the bar would switch
            // back and forth as it is resized.
            const Qt::ToolButtonStyle style = button->toolButtonStyle();
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            needed += button->sizeHint().width() + 6;
            button->setToolButtonStyle(style);
        }
    }
    for (QWidget *widget : {static_cast<QWidget *>(m_spinner), static_cast<QWidget *>(m_suggesting),
                            static_cast<QWidget *>(m_toCheck)}) {
        if (widget->isVisibleTo(m_bar))
            needed += widget->sizeHint().width() + 6;
    }
    const auto style = width() >= needed ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly;
    for (QToolButton *button : barButtons())
        button->setToolButtonStyle(style);
}

void RowTable::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    fitBar();
}

QSet<QUuid> RowTable::contextTargets(const QModelIndex &clicked) const {
    if (!clicked.isValid())
        return {};
    const QUuid id = m_rows->row(clicked.row()).id;
    if (m_model && m_model->rowSelection().contains(id))
        return m_model->rowSelection();
    return {id};
}

std::unique_ptr<QMenu> RowTable::contextMenu(const QSet<QUuid> &targets) {
    auto menu = std::make_unique<QMenu>(this);
    // Every entry first makes its rows the selection, then acts on it.
    const auto add = [&](const char *title, std::function<void()> operation) {
        QAction *action = menu->addAction(uiText(title));
        // Targets and operation are copied, since the menu outlives this call. Targets are empty
        // for a click on empty space: the entry then clears the selection and acts without one.
        connect(action, &QAction::triggered, this, [this, targets, operation] {
            if (!m_model)
                return;
            m_model->setRowSelection(targets);
            operation();
        });
    };
    add("Mark as Checked", [this] { m_model->markAsChecked(uiText("Mark as Checked")); });
    add("Reverse Sign", [this] { m_model->reverseSign(uiText("Reverse Sign")); });
    add("Add Row Below", [this] { m_model->addRow(); });
    if (m_rows->suggestionsOn()) {
        add("Accept Suggested Categories", [this] { m_model->acceptCategories(); });
        add("Dismiss Suggested Categories", [this] { m_model->dismissSuggestions(); });
    }
    menu->addSeparator();
    add("Delete Rows", [this] { m_model->deleteSelectedRows(); });
    return menu;
}

void RowTable::showContextMenu(const QPoint &position) {
    std::unique_ptr<QMenu> menu = contextMenu(contextTargets(m_view->indexAt(position)));
    // popup() returns at once, so the menu must outlive this method: the unique_ptr gives it up
    // and closing the menu deletes it.
    QMenu *shown = menu.release();
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->popup(m_view->viewport()->mapToGlobal(position));
}

} // namespace tamberlode
