#pragma once

#include "TamberlodeApp/model/ExportSummary.h"

#include <QDialog>

class QPushButton;

namespace tamberlode {

// What an export wrote and where: window-modal over the main window. "Done"
// (Escape) closes it; "Show in Folder" (Return) shows the written file or
// folder in the file manager and closes it, or, when nothing on the desktop
// can show it, says in an alert over the window where the export is.
class ExportDoneSheet : public QDialog {
    Q_OBJECT

public:
    ExportDoneSheet(const ExportSummary &summary, QWidget *parent);

    const ExportSummary &summary() const { return m_summary; }
    QPushButton *doneButton() const { return m_done; }
    QPushButton *showInFolderButton() const { return m_show; }

private:
    void showInFolder();

    ExportSummary m_summary;
    QPushButton *m_done;
    QPushButton *m_show;
};

} // namespace tamberlode
