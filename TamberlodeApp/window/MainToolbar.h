#pragma once

#include "TamberlodeKit/review/ReviewStatement.h"

#include <QList>
#include <QString>

class QAction;
class QToolBar;

namespace tamberlode {

class AppModel;

// One toolbar button as the model makes it.
struct ToolbarButton {
    QString label;
    QString symbol; // see symbolIcon()
    QString help;   // names the matching menu command's shortcut
    bool enabled = true;

    friend bool operator==(const ToolbarButton &, const ToolbarButton &) = default;
};

// The main window's toolbar: Open, and Export following the count of open
// statements.
class MainToolbar {
public:
    MainToolbar(QToolBar &bar, AppModel &model);

    static ToolbarButton openButton();
    // "Export…" below two open statements, "Export All…" from two; enabled
    // when any open statement has rows.
    static ToolbarButton exportButton(const QList<ReviewStatement> &statements);

    QAction *open() const { return m_open; }
    QAction *exportAction() const { return m_export; }

    // Follows the open statements.
    void refresh();

private:
    AppModel &m_model;
    QAction *m_open;
    QAction *m_export;
};

} // namespace tamberlode
