/*
 * Shows one statement of the export sheet as a status line, with the problem lines and
 * confirmation boxes under it. The constructor builds the fixed parts once and leaves two empty
 * columns, which later content fills: one for the boxes and one for the notes. New content updates
 * the fixed labels in place and makes the notes anew, but keeps the boxes while they stand for the
 * same confirmations. A click on a box goes straight to the model, and the row itself changes when
 * it is next given content.
 */
#include "TamberlodeApp/shell/ExportStatementRow.h"

#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/shell/CheckRow.h"
#include "TamberlodeApp/shell/TextColor.h"
#include "TamberlodeApp/window/ElidedLabel.h"
#include "TamberlodeApp/window/SymbolIcons.h"
#include "TamberlodeApp/window/UiText.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace tamberlode {

namespace {

constexpr int iconSize = 16;

// Compares the account IDs in order and leaves out text and ticks, so a box that was just ticked
// or reworded is updated instead of being replaced. A changed order counts as a difference.
bool sameChecks(const QList<ExportRowContent::Check> &a, const QList<ExportRowContent::Check> &b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto &x, const auto &y) { return x.accountID == y.accountID; });
}

} // namespace

ExportStatementRow::ExportStatementRow(AppModel &model, const QUuid &statementID, QWidget *parent)
    : QWidget(parent), m_model(model), m_statementID(statementID), m_statusIcon(new QLabel(this)),
      m_name(new ElidedLabel(Qt::ElideMiddle, this)), m_rows(new QLabel(this)),
      m_missingDates(new QLabel(this)), m_checks(new QVBoxLayout), m_notes(new QVBoxLayout) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);

    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    m_statusIcon->setFixedSize(iconSize, iconSize);
    header->addWidget(m_statusIcon);
    header->addWidget(m_name, 1);
    header->addSpacing(4);
    QFont digits = m_rows->font();
    digits.setStyleHint(QFont::Monospace);
    digits.setFamily(QStringLiteral("monospace"));
    m_rows->setFont(digits);
    m_rows->setForegroundRole(QPalette::PlaceholderText);
    header->addWidget(m_rows);
    column->addLayout(header);

    // The problem lines sit under the name, past the status symbol.
    auto *problems = new QVBoxLayout;
    // 22 is the 16 pixel symbol plus the header's spacing of 6, which lines the problems up with
    // the name.
    problems->setContentsMargins(22, 0, 0, 0);
    problems->setSpacing(3);
    m_missingDates->setWordWrap(true);
    problems->addWidget(m_missingDates);
    m_checks->setSpacing(3);
    problems->addLayout(m_checks);
    m_notes->setSpacing(3);
    problems->addLayout(m_notes);
    column->addLayout(problems);
}

// An empty text hides the label, so it leaves no blank line in the column.
void ExportStatementRow::setColoredText(QLabel *label, const QString &text, StatusColor status) {
    label->setText(text);
    setTextColor(label, status);
    label->setVisible(!text.isEmpty());
}

void ExportStatementRow::setContent(const ExportRowContent &content) {
    // Must come before the assignment below, which overwrites the old checks it compares with.
    const bool remake = !sameChecks(m_content.checks, content.checks);
    m_content = content;
    const QColor statusColor = color(content.color, palette());
    m_statusIcon->setPixmap(
        tintedSymbol(content.symbol, statusColor, iconSize, devicePixelRatioF()));
    m_statusIcon->setAccessibleName(content.status);
    m_statusIcon->setToolTip(content.status);
    m_name->setFullText(content.name);
    m_rows->setText(content.rows);
    setColoredText(m_missingDates, content.missingDates, StatusColor::red);
    setAccessibleName(content.name + QStringLiteral(", ") + content.status);

    if (remake)
        makeCheckRows();
    // The boxes match the checks one to one here, whether just made or kept, so one index serves
    // both lists.
    for (qsizetype i = 0; i < m_checkRows.size(); ++i) {
        // Read out of the row, a confirmation says which statement it is for.
        m_checkRows.at(i)->setText(content.checks.at(i).text,
                                   uiText("%@: %@", {content.name, content.checks.at(i).text}));
        m_checkRows.at(i)->setChecked(content.checks.at(i).ticked);
    }

    // Taking an item out of a layout leaves its widget alive under this row, so both are deleted.
    while (QLayoutItem *item = m_notes->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString &note : content.derivedNotes) {
        auto *label = new QLabel(this);
        label->setWordWrap(true);
        setColoredText(label, note, StatusColor::orange);
        m_notes->addWidget(label);
    }
}

void ExportStatementRow::makeCheckRows() {
    qDeleteAll(m_checkRows);
    m_checkRows.clear();
    for (const ExportRowContent::Check &check : m_content.checks) {
        auto *row = new CheckRow(this);
        // Copied for the lambda, because `check` refers into m_content, which the next content
        // replaces.
        const QUuid accountID = check.accountID;
        // A null account ID marks the box that confirms the statement's issues; any other ID
        // confirms that account's balance.
        connect(row, &CheckRow::clicked, this, [this, accountID](bool checked) {
            if (accountID.isNull())
                m_model.confirmIssues(m_statementID, checked);
            else
                m_model.confirmBalance(accountID, checked);
        });
        m_checks->addWidget(row);
        m_checkRows.append(row);
    }
}

} // namespace tamberlode
