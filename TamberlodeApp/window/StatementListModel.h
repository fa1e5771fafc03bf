#pragma once

#include "TamberlodeApp/window/StatementStatus.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QUuid>

namespace tamberlode {

class AppModel;

// The sidebar's lines: the open statements with their status, then the files
// still being read (which cannot be selected).
class StatementListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        StatusTextRole = Qt::UserRole,
        SymbolRole,
        ColorRole, // a StatusColor
        IdRole,    // a statement's id; null for a file being read
        ReadingRole,
    };

    StatementListModel(AppModel *model, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Takes the model's statements and reading files again, with each
    // statement's status worked out once. Returns true for a reset.
    bool refresh();

    int rowOf(const QUuid &statementID) const;
    bool isReading(int row) const { return row >= m_statements.size(); }

private:
    struct Line {
        QUuid id;
        QString name;
        StatementStatus status;
    };

    QPointer<AppModel> m_model;
    QList<Line> m_statements;
    QStringList m_reading;
};

} // namespace tamberlode
