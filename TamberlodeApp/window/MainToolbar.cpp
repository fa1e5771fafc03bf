/*
 * Keeps the toolbar's two actions in step with the model. The static functions describe a button
 * as plain data, and applyButton() copies that onto an action. Open is filled in once by the
 * constructor; Export is filled in again by each refresh(), which the window calls when the model
 * changes.
 */
#include "TamberlodeApp/window/MainToolbar.h"

#include "Platform/Texts/ModuleTexts.h"
#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/window/MenuShortcuts.h"
#include "TamberlodeApp/window/SymbolIcons.h"

#include <QAction>
#include <QToolBar>

namespace tamberlode {

namespace {

void applyButton(QAction *action, const ToolbarButton &button) {
    action->setText(button.label);
    action->setToolTip(button.help);
    action->setEnabled(button.enabled);
    // The symbol's name is kept on the action as a property, so the icon is made again only when
    // the name changes, not on each refresh.
    if (action->property("symbol").toString() != button.symbol) {
        action->setProperty("symbol", button.symbol);
        action->setIcon(symbolIcon(button.symbol));
    }
}

} // namespace

ToolbarButton MainToolbar::openButton() {
    return {QStringLiteral("Open Statements…"), QStringLiteral("doc.badge.plus"),
            fillText(QStringLiteral("Open statement PDFs or a folder of them (%@). You can also "
                                    "drop them on the window."),
                     {MenuShortcuts::text(MenuShortcuts::openStatements)}),
            true};
}

ToolbarButton MainToolbar::exportButton(const QList<ReviewStatement> &statements) {
    // With no statements open this is false, so the single "Export…" button shows disabled.
    const bool hasRows = std::any_of(statements.begin(), statements.end(),
                                     [](const ReviewStatement &s) { return s.rowCount() > 0; });
    if (statements.size() < 2)
        return {QStringLiteral("Export…"), QStringLiteral("square.and.arrow.up"),
                QStringLiteral("Export to CSV, QuickBooks, Xero or OFX."), hasRows};
    return {QStringLiteral("Export All…"), QStringLiteral("square.and.arrow.up.on.square"),
            fillText(QStringLiteral("Export all open statements to CSV, QuickBooks, Xero or OFX "
                                    "(%@)."),
                     {MenuShortcuts::text(MenuShortcuts::exportAll)}),
            hasRows};
}

MainToolbar::MainToolbar(QToolBar &bar, AppModel &model)
    : m_model(model), m_open(bar.addAction(QString())), m_export(bar.addAction(QString())) {
    applyButton(m_open, openButton());
    QObject::connect(m_open, &QAction::triggered, &model, &AppModel::showOpenPanel);
    // The count is read at the click, with the same limit of two as in exportButton(). Change both
    // together, or the label and the sheet disagree.
    QObject::connect(m_export, &QAction::triggered, &model,
                     [&model] { model.showExportSheet(model.statements().size() >= 2); });
    refresh();
}

void MainToolbar::refresh() {
    applyButton(m_export, exportButton(m_model.statements()));
}

} // namespace tamberlode
