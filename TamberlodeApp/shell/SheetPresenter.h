#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace tamberlode {

class AppModel;
class ExportDoneSheet;
class ExportSheet;

// Presents the export sheet over the main window while the model's
// `showExport` is true, and the export-done sheet while `exportSummary` is
// set; closing a sheet clears its field.
class SheetPresenter : public QObject {
    Q_OBJECT

public:
    SheetPresenter(AppModel &model, QWidget *window);

    ExportSheet *exportSheet() const;
    ExportDoneSheet *doneSheet() const;

private:
    void followExport();
    void followSummary();

    AppModel &m_model;
    QWidget *m_window;
    QPointer<ExportSheet> m_export;
    QPointer<ExportDoneSheet> m_done;
};

} // namespace tamberlode
