#pragma once

#include "TamberlodeApp/shell/ExportRowContent.h"

#include <QList>
#include <QUuid>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace tamberlode {

class AppModel;
class CheckRow;
class ElidedLabel;

// One statement in the export sheet's statements column: its status, name and
// rows, what stands in the way of its export, and the "Export anyway" boxes,
// each of which calls the model once.
class ExportStatementRow : public QWidget {
    Q_OBJECT

public:
    ExportStatementRow(AppModel &model, const QUuid &statementID, QWidget *parent = nullptr);

    const QUuid &statementID() const { return m_statementID; }
    // Updates the row in place; the boxes are made again only when the set of
    // confirmations changed.
    void setContent(const ExportRowContent &content);
    const ExportRowContent &content() const { return m_content; }
    QList<CheckRow *> checkRows() const { return m_checkRows; }

private:
    void makeCheckRows();
    static void setColoredText(QLabel *label, const QString &text, StatusColor status);

    AppModel &m_model;
    QUuid m_statementID;
    ExportRowContent m_content;
    QLabel *m_statusIcon;
    ElidedLabel *m_name;
    QLabel *m_rows;
    QLabel *m_missingDates;
    QVBoxLayout *m_checks;
    QList<CheckRow *> m_checkRows;
    QVBoxLayout *m_notes;
};

} // namespace tamberlode
