/*
 * Keeps two sheets in step with two fields of the model, in both directions. A model signal runs
 * followExport or followSummary, which opens or rejects a sheet; the sheet's finished signal then
 * clears the field if it still belongs to that sheet. The pointer to a sheet is emptied before the
 * model is changed or reject is called, so a nested call finds nothing left to close.
 */
#include "TamberlodeApp/shell/SheetPresenter.h"

#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/shell/ExportDoneSheet.h"
#include "TamberlodeApp/shell/ExportSheet.h"

namespace tamberlode {

SheetPresenter::SheetPresenter(AppModel &model, QWidget *window)
    : QObject(window), m_model(model), m_window(window) {
    connect(&m_model, &AppModel::showExportChanged, this, &SheetPresenter::followExport);
    connect(&m_model, &AppModel::exportSummaryChanged, this, &SheetPresenter::followSummary);
    // Fields set before the connections existed sent no signal here, so both are read once.
    followExport();
    followSummary();
}

ExportSheet *SheetPresenter::exportSheet() const {
    return m_export;
}

ExportDoneSheet *SheetPresenter::doneSheet() const {
    return m_done;
}

void SheetPresenter::followExport() {
    if (m_model.showExport() && !m_export) {
        m_export = new ExportSheet(m_model, m_window);
        ExportSheet *sheet = m_export;
        connect(sheet, &QDialog::finished, this, [this, sheet] {
            sheet->deleteLater();
            if (m_export == sheet)
                m_export = nullptr;
            if (m_model.showExport())
                m_model.setShowExport(false);
        });
        sheet->open();
    } else if (!m_model.showExport() && m_export) {
        // The model closed it (Export): finishing it clears nothing more.
        std::exchange(m_export, nullptr)->reject();
    }
}

void SheetPresenter::followSummary() {
    const auto &summary = m_model.exportSummary();
    // With A's sheet open and B's summary arriving, A is rejected, its handler sees B's id and
    // leaves B in the model, and B's sheet opens below. The same id keeps the open sheet.
    if (m_done && (!summary || summary->id != m_done->summary().id))
        std::exchange(m_done, nullptr)->reject();
    if (!summary || m_done)
        return;
    m_done = new ExportDoneSheet(*summary, m_window);
    ExportDoneSheet *sheet = m_done;
    const QUuid id = summary->id;
    connect(sheet, &QDialog::finished, this, [this, sheet, id] {
        sheet->deleteLater();
        if (m_done == sheet)
            m_done = nullptr;
        // A later export's summary is not this sheet's to clear.
        if (m_model.exportSummary() && m_model.exportSummary()->id == id)
            m_model.setExportSummary(std::nullopt);
    });
    sheet->open();
}

} // namespace tamberlode
