/*
 * Offers the app model's statements and the files being read to a view as one flat list. refresh()
 * takes a copy of both, and the other methods answer from that copy, so the view sees no change
 * until the next refresh(). Statements come first; the row number alone tells the two kinds apart.
 */
#include "TamberlodeApp/window/StatementListModel.h"

#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/window/UiText.h"

namespace tamberlode {

StatementListModel::StatementListModel(AppModel *model, QObject *parent)
    : QAbstractListModel(parent), m_model(model) {}

int StatementListModel::rowCount(const QModelIndex &parent) const {
    // A flat list has no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(m_statements.size() + m_reading.size());
}

QVariant StatementListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (isReading(index.row())) {
        // Reading rows follow the statements: with three statements, row 4 is entry 1 of
        // m_reading.
        const QString &name = m_reading.at(index.row() - m_statements.size());
        switch (role) {
        case Qt::DisplayRole:
            return name;
        case Qt::AccessibleTextRole:
            return uiText("Reading %@", {name});
        case ReadingRole:
            return true;
        default:
            return {};
        }
    }
    const Line &line = m_statements.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return line.name;
    case Qt::ToolTipRole:
        return line.name;
    case Qt::AccessibleTextRole:
        return line.name + QStringLiteral(", ") + line.status.text;
    case StatusTextRole:
        return line.status.text;
    case SymbolRole:
        return line.status.symbol;
    case ColorRole:
        return int(line.status.color);
    case IdRole:
        return line.id;
    case ReadingRole:
        return false;
    default:
        return {};
    }
}

Qt::ItemFlags StatementListModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Enabled but not selectable, which the view's selectionCommand() relies on to keep the
    // selection.
    return isReading(index.row()) ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

int StatementListModel::rowOf(const QUuid &statementID) const {
    // Statements fill the first rows, so a position here is also the view's row.
    for (int i = 0; i < m_statements.size(); ++i) {
        if (m_statements.at(i).id == statementID)
            return i;
    }
    return -1;
}

bool StatementListModel::refresh() {
    QList<Line> statements;
    QStringList reading;
    if (m_model) {
        for (const ReviewStatement &statement : m_model->statements())
            statements.append({statement.id, statement.name, StatementStatus::of(statement)});
        reading = m_model->reading();
    }
    // Only ids and their order count as the same lines, not names or statuses. The sizes are
    // compared first because this form of std::equal reads as many entries from the second list as
    // the first one has.
    const bool sameLines = reading == m_reading && statements.size() == m_statements.size() &&
                           std::equal(statements.cbegin(), statements.cend(), m_statements.cbegin(),
                                      [](const Line &a, const Line &b) { return a.id == b.id; });
    if (sameLines) {
        m_statements = std::move(statements);
        // An empty list has no last row to report.
        if (!m_statements.isEmpty())
            emit dataChanged(index(0), index(int(m_statements.size()) - 1));
        return false;
    }
    beginResetModel();
    m_statements = std::move(statements);
    m_reading = std::move(reading);
    endResetModel();
    return true;
}

} // namespace tamberlode
