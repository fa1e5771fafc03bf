#pragma once

#include "TamberlodeApp/window/FlagCell.h"
#include "TamberlodeApp/window/GridCells.h"
#include "TamberlodeKit/review/ReviewStatement.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QUuid>

#include <array>
#include <optional>

namespace tamberlode {

class AppModel;

// The grid's rows: a copy of the model's visible rows, with what is derived
// from the account (suspects, likely rows, which columns show) worked out
// once per model change rather than per painted cell. A change redraws only
// the rows it changed.
class RowTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Role {
        PlaceholderRole = Qt::UserRole, // the greyed suggestion of an empty category
        RowIdRole,
    };

    RowTableModel(AppModel *model, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Hands a typed text to the model's edit for the column; false when the
    // model refused it. The grid changes when the model's change arrives.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    // The same for the row with this id, wherever it stands now.
    bool commit(const QUuid &rowID, GridColumn column, const QString &text);

    // Takes the model's rows again: the same rows in the same order are
    // updated in place (open editors and the selection stay); other rows
    // reset the table. Returns true for a reset.
    bool refresh();

    const ReviewRow &row(int index) const { return m_rows.at(index); }
    std::optional<int> rowOf(const QUuid &id) const;
    GridCell cell(const QModelIndex &index) const;
    // A copy: the cell cache clears itself as it fills.
    FlagCell flag(int row) const;

    bool hasAccount() const { return m_hasAccount; }
    bool card() const { return m_card; }
    bool hasBalances() const { return m_hasBalances; }
    bool showCategory() const { return m_showCategory; }
    bool suggestionsOn() const { return m_suggestionsOn; }
    qsizetype likelyRowCount() const { return m_likelyRows; }
    // The widest texts of the column over the whole account, hidden rows
    // included, so that filtering never changes a column's width.
    const QStringList &widestTexts(GridColumn column) const { return m_widest[size_t(column)]; }

private:
    // The changed rows with those whose suspects changed, in order: of the
    // rows that did not change, only those with linked suspects before or
    // now can have, so the cost follows the change, not the account's size.
    QList<int> withChangedSuspects(QList<int> changed,
                                   const QHash<QUuid, QList<Suspect>> &suspectsBefore,
                                   const QList<QUuid> &linkedBefore) const;
    // Draws these rows again, with their flag cells made anew.
    void updateRows(const QList<int> &rows);

    QPointer<AppModel> m_model;
    ReviewRows m_rows;
    RowPositions m_index;
    QHash<QUuid, QList<Suspect>> m_suspects;
    QList<QUuid> m_linkedSuspects; // see ReviewAccount::linkedSuspectRows
    // Made when a row's flag is first drawn after a change, by row; at most
    // maxFlags at a time, so that they cost what the screen shows.
    static constexpr qsizetype maxFlags = 4096;
    mutable QHash<int, FlagCell> m_flags;
    DateOrder m_order = DateOrder::monthFirst;
    bool m_hasAccount = false;
    bool m_card = false;
    bool m_hasBalances = false;
    bool m_showCategory = false;
    bool m_suggestionsOn = false;
    qsizetype m_likelyRows = 0;
    std::array<QStringList, gridColumnCount> m_widest;
};

} // namespace tamberlode
