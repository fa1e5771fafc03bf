/*
 * Builds the pictures of the export sheet, the export-done sheet and the settings window. The list
 * at the end pairs a file name with a function that is called on a freshly launched application;
 * the function makes a model of its own, brings it into the wanted state and returns the window to
 * grab. What it creates is given the main window as parent, so callers do not delete the returned
 * window. A null return means that there is nothing to draw.
 */
#include "SheetScreenshots.h"

#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/shell/ExportDoneSheet.h"
#include "TamberlodeApp/shell/ExportSheet.h"
#include "TamberlodeApp/shell/SampleOpener.h"
#include "TamberlodeApp/shell/SettingsView.h"
#include "TamberlodeApp/shell/SheetPresenter.h"
#include "TamberlodeApp/shell/TamberlodeApp.h"
#include "TamberlodeApp/window/MainWindow.h"

#include <QStandardPaths>
#include <QTabWidget>

namespace tamberlode {

namespace {

// A model kept by the main window, holding the three samples (read in
// place) when asked, and the sheets it presents.
struct SampleScene {
    AppModel *model;
    SheetPresenter *presenter;
};

// A sample that gives no statement is left out, so the list can be shorter than the samples, or
// empty. The ids are new on each run; select by an id read from the model, not by a fixed one.
SampleScene sampleScene(TamberlodeApp &app, bool samples = true) {
    auto *model = new AppModel(false, &app.mainWindow());
    QList<ReviewStatement> statements;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (samples)
        for (const QUrl &url :
             SampleOpener::writeSampleStatements(SampleOpener::openedSamples(), cache))
            if (auto statement =
                    AppModel::makeStatement(url, DateOrder::monthFirst, QUuid::createUuid()))
                statements.append(*statement);
    model->setStatements(statements);
    return {model, new SheetPresenter(*model, &app.mainWindow())};
}

QWidget *exportSheet(TamberlodeApp &app, bool all, ExportFormat format = ExportFormat::csv) {
    const SampleScene scene = sampleScene(app);
    // first() below needs a non-empty list; the null return makes main report this picture as
    // failed.
    if (scene.model->statements().isEmpty())
        return nullptr;
    scene.model->setSelectedID(scene.model->statements().first().id);
    // Changes a copy and hands it back, so that the options other than the format keep their
    // values.
    ExportOptions options = scene.model->exportOptions();
    options.format = format;
    scene.model->setExportOptions(options);
    scene.model->showExportSheet(all);
    return scene.presenter->exportSheet();
}

QWidget *settings(TamberlodeApp &app, int tab) {
    auto *model = new AppModel(false, &app.mainWindow());
    auto *view = new SettingsView(*model, &app.mainWindow());
    // A child widget is normally drawn inside its parent; this flag makes the view a window of its
    // own while the parent still owns it. It comes before show() because changing window flags
    // hides a widget.
    view->setWindowFlag(Qt::Window);
    view->setFixedSize(SettingsView::windowSize);
    view->tabs()->setCurrentIndex(tab);
    view->show();
    return view;
}

} // namespace

QList<ScreenshotState> sheetScreenshotStates() {
    return {
        {QStringLiteral("export-sheet"),
         [](TamberlodeApp &app) { return exportSheet(app, false); }},
        {QStringLiteral("export-sheet-all"),
         [](TamberlodeApp &app) { return exportSheet(app, true); }},
        // Each format, so that a person sees the controls stay in place.
        {QStringLiteral("export-sheet-all-quickbooks3"),
         [](TamberlodeApp &app) { return exportSheet(app, true, ExportFormat::quickBooks3); }},
        {QStringLiteral("export-sheet-all-quickbooks4"),
         [](TamberlodeApp &app) { return exportSheet(app, true, ExportFormat::quickBooks4); }},
        {QStringLiteral("export-sheet-all-xero"),
         [](TamberlodeApp &app) { return exportSheet(app, true, ExportFormat::xero); }},
        {QStringLiteral("export-sheet-all-ofx"),
         [](TamberlodeApp &app) { return exportSheet(app, true, ExportFormat::ofx); }},
        {QStringLiteral("export-done"),
         [](TamberlodeApp &app) -> QWidget * {
             // The summary is written by hand and no export runs, so the samples are not needed.
             const SampleScene scene = sampleScene(app, false);
             scene.model->setExportSummary(ExportSummary{
                 .id = QUuid::createUuid(),
                 .location = QUrl::fromLocalFile(QStringLiteral("/home/user/Documents/Exports")),
                 .files = 3,
                 .rows = 57,
                 .skipped = 1,
                 .zeroLeftOut = 2});
             return scene.presenter->doneSheet();
         }},
        {QStringLiteral("settings-reading"), [](TamberlodeApp &app) { return settings(app, 0); }},
        {QStringLiteral("settings-privacy"), [](TamberlodeApp &app) { return settings(app, 1); }},
        {QStringLiteral("settings-more-apps"), [](TamberlodeApp &app) { return settings(app, 2); }},
    };
}

} // namespace tamberlode
