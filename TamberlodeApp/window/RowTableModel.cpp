/*
 * Serves the grid from its own copy of the visible rows. refresh() replaces that copy and the
 * values derived from the account, then tells the views either that the table was reset or which
 * rows changed. data() builds ordinary cells on demand from the row, the date order and the card
 * setting, while flag cells are kept in m_flags until their row changes or the cache fills up. An
 * edit goes from setData() through commit() to the application model by row id and leaves m_rows
 * alone; the new value appears with a later refresh().
 */
#include "TamberlodeApp/window/RowTableModel.h"

#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/window/UiText.h"

#include <QApplication>

#include <algorithm>
#include <utility>

namespace tamberlode {

RowTableModel::RowTableModel(AppModel *model, QObject *parent)
    : QAbstractTableModel(parent), m_model(model) {}

int RowTableModel::rowCount(const QModelIndex &parent) const {
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RowTableModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : gridColumnCount;
}

GridCell RowTableModel::cell(const QModelIndex &index) const {
    return gridCell(m_rows.at(index.row()), GridColumn(index.column()), m_order, m_card);
}

FlagCell RowTableModel::flag(int row) const {
    auto made = m_flags.constFind(row);
    if (made == m_flags.cend()) {
        // Rows drawn long ago make room for those on screen.
        if (m_flags.size() >= maxFlags)
            m_flags.clear();
        // For a row without suspects value() gives an empty list, so its flag is made and cached
        // the same way.
        made =
            m_flags.insert(row, FlagCell::of(m_rows.at(row), m_suspects.value(m_rows.at(row).id)));
    }
    return *made;
}

QVariant RowTableModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const auto column = GridColumn(index.column());
    // The flag column answers from its FlagCell and returns nothing for the display and edit
    // roles, so it is settled before the roles of the text columns.
    if (column == GridColumn::flag) {
        switch (role) {
        case Qt::ToolTipRole:
            return flag(index.row()).toolTip();
        case Qt::AccessibleTextRole: {
            const FlagCell cell = flag(index.row());
            return cell.hiddenFromAccessibility ? QString() : cell.accessibleLabel;
        }
        case RowIdRole:
            return m_rows.at(index.row()).id;
        default:
            return {};
        }
    }
    switch (role) {
    case Qt::DisplayRole:
        return cell(index).texts.shown();
    case Qt::EditRole:
        return cell(index).texts.value;
    case Qt::ForegroundRole:
        // The colour is looked up in the palette at each call, so a changed colour scheme shows at
        // the next repaint.
        return color(cell(index).color, QApplication::palette());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            Qt::Alignment(cell(index).trailing ? Qt::AlignRight : Qt::AlignLeft) |
            Qt::AlignVCenter);
    case Qt::AccessibleTextRole: {
        const GridCell made = cell(index);
        // The page column gives its label as the text itself, so the description below stays empty
        // for it and the label isn't read out twice.
        return column == GridColumn::page ? made.label : made.accessibleValue();
    }
    case Qt::AccessibleDescriptionRole: {
        // An empty category with a suggestion offers to accept it.
        const GridCell made = cell(index);
        if (!made.placeholder.isEmpty() && made.texts.shown().isEmpty())
            return uiText("Accept “%@”", {made.placeholder});
        return column == GridColumn::page ? QString() : made.label;
    }
    case PlaceholderRole:
        return cell(index).placeholder;
    case RowIdRole:
        return m_rows.at(index.row()).id;
    default:
        return {};
    }
}

QVariant RowTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= gridColumnCount)
        return {};
    const auto column = GridColumn(section);
    switch (role) {
    case Qt::DisplayRole:
        return columnTitle(column, m_card);
    case Qt::TextAlignmentRole:
        // The alignment comes from the cell of an empty row, so a title always lines up with the
        // values under it.
        return QVariant::fromValue(Qt::Alignment(gridCell({}, column, m_order, m_card).trailing
                                                     ? Qt::AlignRight
                                                     : Qt::AlignLeft) |
                                   Qt::AlignVCenter);
    default:
        return {};
    }
}

Qt::ItemFlags RowTableModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    const auto column = GridColumn(index.column());
    const Qt::ItemFlags base = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // The two columns left without editing are the ones commit() refuses; the two places have to
    // agree.
    return column == GridColumn::flag || column == GridColumn::page ? base
                                                                    : base | Qt::ItemIsEditable;
}

bool RowTableModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size())
        return false;
    return commit(m_rows.at(index.row()).id, GridColumn(index.column()), value.toString());
}

bool RowTableModel::commit(const QUuid &id, GridColumn column, const QString &text) {
    if (!m_model)
        return false;
    // Date, amount and balance report whether the text was accepted. The description and category
    // calls report nothing, so those edits count as done.
    switch (column) {
    case GridColumn::date:
        return m_model->setDate(text, id);
    case GridColumn::description:
        m_model->setDescription(text, id);
        return true;
    case GridColumn::category:
        m_model->setCategory(text, id);
        return true;
    case GridColumn::amount:
        return m_model->setAmount(text, id);
    case GridColumn::balance:
        return m_model->setBalance(text, id);
    case GridColumn::flag:
    case GridColumn::page:
        return false;
    }
    return false;
}

std::optional<int> RowTableModel::rowOf(const QUuid &id) const {
    const std::optional<qsizetype> found = m_index.find(id);
    return found ? std::optional<int>(int(*found)) : std::nullopt;
}

bool RowTableModel::refresh() {
    ReviewRows rows = m_model ? m_model->visibleRows() : ReviewRows();
    const std::optional<ReviewAccount> account =
        m_model ? m_model->account() : std::optional<ReviewAccount>();
    const std::optional<ReviewStatement> statement =
        m_model ? m_model->selected() : std::optional<ReviewStatement>();

    // The same rows in the same order differ only where a change touched them.
    bool sameRows = rows.size() == m_rows.size();
    QList<int> changed;
    if (sameRows) {
        // A differing position with another id means that rows moved or were replaced. Editing row
        // 5 leaves changed at {5}; swapping rows 5 and 6 clears sameRows and leads to a reset.
        rows.visitDifferences(m_rows, [&](qsizetype row) {
            sameRows = sameRows && rows.at(row).id == m_rows.at(row).id;
            changed.append(int(row));
        });
    }
    const bool wasCard = m_card;
    const DateOrder wasOrder = m_order;
    const bool hadSuggestions = m_suggestionsOn;

    // Views must hear of a reset before m_rows changes. Rows updated in place are announced
    // afterwards, with dataChanged.
    if (!sameRows)
        beginResetModel();
    m_rows = std::move(rows);
    m_order = statement ? statement->dateOrder : DateOrder::monthFirst;
    m_hasAccount = account.has_value();
    m_card = account && account->isCard;
    // The old suspects are kept aside, because withChangedSuspects() compares them with the new
    // ones.
    const QHash<QUuid, QList<Suspect>> suspectsBefore =
        std::exchange(m_suspects, account ? account->suspects() : QHash<QUuid, QList<Suspect>>());
    const QList<QUuid> linkedBefore =
        std::exchange(m_linkedSuspects, account ? account->linkedSuspectRows() : QList<QUuid>());
    m_likelyRows = m_suspects.size();
    // Runs after m_order is set, since the widest texts depend on the date order.
    for (int c = 0; c < gridColumnCount; ++c)
        m_widest[size_t(c)] =
            tamberlode::widestTexts(GridColumn(c), account ? &*account : nullptr, m_order);
    m_suggestionsOn = m_model && m_model->suggestCategories() && m_model->aiStatus().isAvailable();
    m_hasBalances = account && account->hasBalances();
    m_showCategory = m_suggestionsOn || (account && account->hasCategories());
    if (!sameRows) {
        // The cache goes by row number, which may now stand for another row.
        m_flags.clear();
        // All the account's rows are placed by the account's figures, which
        // were worked out with the statement; a filtered few here.
        const bool allRows = account && m_rows.revision() == account->rows.revision();
        // The positions are ready before endResetModel(), as whoever listens to the reset may call
        // rowOf() straight away.
        m_index = allRows ? account->rowPositions() : RowPositions(m_rows);
        endResetModel();
        return true;
    }
    // These three settings bear on the whole grid, so all rows are drawn again. With no rows there
    // is no last cell to name, hence the check for empty.
    if (wasCard != m_card || wasOrder != m_order || hadSuggestions != m_suggestionsOn) {
        m_flags.clear();
        if (!m_rows.isEmpty())
            emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, gridColumnCount - 1));
    } else {
        // m_index needs no update here: the same ids stand at the same positions.
        updateRows(withChangedSuspects(std::move(changed), suspectsBefore, linkedBefore));
    }
    // Column titles depend on the card setting. A reset returned earlier, since it makes views
    // read the headers again anyway.
    if (wasCard != m_card)
        emit headerDataChanged(Qt::Horizontal, 0, gridColumnCount - 1);
    return false;
}

QList<int> RowTableModel::withChangedSuspects(QList<int> changed,
                                              const QHash<QUuid, QList<Suspect>> &suspectsBefore,
                                              const QList<QUuid> &linkedBefore) const {
    // Both lists are walked, so that rows which lost their link are found as well as rows which
    // gained one.
    for (const QList<QUuid> *linked : {&linkedBefore, &m_linkedSuspects}) {
        for (const QUuid &id : *linked) {
            const auto now = m_suspects.constFind(id);
            const auto before = suspectsBefore.constFind(id);
            // An id missing from either map counts as changed; at worst that draws a row once more
            // than needed.
            const bool same =
                now != m_suspects.cend() && before != suspectsBefore.cend() && *now == *before;
            if (!same)
                if (const std::optional<int> row = rowOf(id))
                    changed.append(*row);
        }
    }
    // A row can come in from the edit and from both linked lists. updateRows() needs ascending
    // numbers without repeats, or its runs would break: 3, 3, 4 would send row 3 twice.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    return changed;
}

void RowTableModel::updateRows(const QList<int> &rows) {
    // Neighbouring rows go out as one change.
    for (qsizetype i = 0; i < rows.size();) {
        // Rows 5, 6 and 9 go out as two signals, one for 5 to 6 and one for 9.
        qsizetype last = i;
        while (last + 1 < rows.size() && rows.at(last + 1) == rows.at(last) + 1)
            ++last;
        // The old flags go before the signal, since a view that asks for them in response would
        // otherwise get the cached ones.
        for (qsizetype r = i; r <= last; ++r)
            m_flags.remove(rows.at(r));
        emit dataChanged(index(rows.at(i), 0), index(rows.at(last), gridColumnCount - 1));
        i = last + 1;
    }
}

} // namespace tamberlode
