/*
 * Builds the named states that screenshots are taken of. Each entry pairs a name with a function
 * that brings the application into that state and returns the widget to draw, or null where a step
 * it checks has failed. reviewState opens the samples, selects one and lets its caller change it;
 * offerUpdate puts up the update bar from a feed text held here. The functions here put nothing
 * back, so a state run later in the same application finds what an earlier one left.
 */
#include "ScreenshotStates.h"

#include "SheetScreenshots.h"

#include "Platform/Update/UpdateFeed.h"
#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/shell/SecondaryWindow.h"
#include "TamberlodeApp/shell/TamberlodeApp.h"
#include "TamberlodeApp/shell/Updater.h"
#include "TamberlodeApp/window/GridCells.h"
#include "TamberlodeApp/window/MainWindow.h"
#include "TamberlodeApp/window/RowTable.h"
#include "TamberlodeApp/window/StatementView.h"
#include "TamberlodeKit/reading/SampleStatement.h"
#include "UpdateBanner/UpdateBannerController.h"
#include "UpdateBanner/UpdateBannerHost.h"

#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace tamberlode {

namespace {

// Opens the sample statements and waits until they are read.
bool openSamples(AppModel &model, const QList<SampleStatement> &samples) {
    // Static, so that the written files outlive this call: the folder goes when the program ends,
    // and later calls write into the same one.
    static QTemporaryDir folder;
    QList<QUrl> files;
    for (SampleStatement sample : samples) {
        const auto written = write(sample, folder.path());
        // A sample that could not be written is left out and the others still open; reviewState
        // gives null when the one it wants is not among them.
        if (const QString *path = std::get_if<QString>(&written))
            files.append(QUrl::fromLocalFile(*path));
    }
    model.open(files);
    // The wait runs the event loop, so that readings can report back, and gives up with false
    // after 60 seconds.
    return QTest::qWaitFor([&model] { return model.reading().isEmpty(); }, 60000);
}

// A local feed offering the next version, handed to the updater's user
// driver as a scheduled check would.
const char *const updateFeed = R"({
    "version": "0.2", "displayVersion": "0.2",
    "notesFormat": "html",
    "notes": "<h3>Reading</h3><ul><li>Statements with two columns of amounts read in one pass.</li><li>Dates written as &ldquo;3 Mar&rdquo; keep their year across January.</li></ul><h3>Export</h3><ul><li>OFX files name the account&rsquo;s currency.</li></ul>",
    "notesURL": "https://kestrelwyn.example/tamberlode/notes/0.2",
    "downloadURL": "https://kestrelwyn.example/tamberlode/Tamberlode-0.2.tar.xz",
    "sha256": "0000000000000000000000000000000000000000000000000000000000000000",
    "length": 1
})";

UpdateBannerView *offerUpdate(TamberlodeApp &app) {
    const auto item = UpdateFeed::parse(updateFeed);
    if (!item)
        return nullptr;
    app.updater()->controller()->userDriver()->showUpdateFound(*item, UpdateState{}, UpdateReply());
    return UpdateBanner::shared()->host()->view();
}

// A window without a menu bar, active, holding the update bar.
QWidget *withUpdateBar(TamberlodeApp &app, QWidget *window) {
    // The offer is made only once the window is active; when that wait fails, no offer is made at
    // all.
    if (!QTest::qWaitForWindowActive(window) || !offerUpdate(app))
        return nullptr;
    return window;
}

// The review window with the samples open: `prepare` changes the model (one
// sample selected, a figure edited) and draws the main window.
QWidget *reviewState(TamberlodeApp &app, SampleStatement sample,
                     const std::function<void(AppModel &, StatementView &)> &prepare) {
    AppModel &model = app.model();
    if (!openSamples(model, allSampleStatements()))
        return nullptr;
    const auto found =
        std::find_if(model.statements().cbegin(), model.statements().cend(),
                     [&](const ReviewStatement &s) { return s.name == title(sample); });
    auto *view = app.mainWindow().findChild<StatementView *>();
    if (found == model.statements().cend() || !view)
        return nullptr;
    // Selected before prepare runs, because makeGap and changeSelected work on the selected
    // statement.
    model.setSelectedID(found->id);
    prepare(model, *view);
    // Let the queued refreshes and the page images arrive.
    QTest::qWait(400);
    return &app.mainWindow();
}

// Makes the selected checking statement miss 12.34 on its fourth row.
void makeGap(AppModel &model) {
    // The index counts from 0, so the account needs at least four rows.
    const ReviewRow row = model.account()->rows.at(3);
    // The amount is handed over as text with a point and two decimals, whatever the locale: a row
    // of -5000 cents becomes -3766 and is sent as "-37.66".
    model.setAmount(QString::number(double(row.cents + 1234) / 100, 'f', 2), row.id);
}

// Changes the selected statement in the model.
void changeSelected(AppModel &model, const std::function<void(ReviewStatement &)> &change) {
    // The changes are made in a copy of the list, which then goes back whole through
    // setStatements. When no statement has the selected id, the list goes back unchanged.
    QList<ReviewStatement> statements = model.statements();
    for (ReviewStatement &s : statements)
        if (s.id == model.selectedID())
            change(s);
    model.setStatements(statements);
}

} // namespace

// Calling this only builds the list; nothing is opened or shown until a state's function is
// called.
QList<ScreenshotState> screenshotStates() {
    QList<ScreenshotState> states{
        {QStringLiteral("empty-window"),
         [](TamberlodeApp &app) -> QWidget * { return &app.mainWindow(); }},
        {QStringLiteral("statements-open"),
         [](TamberlodeApp &app) -> QWidget * {
             return openSamples(app.model(), allSampleStatements()) ? &app.mainWindow() : nullptr;
         }},
        {QStringLiteral("statement-balances"),
         [](TamberlodeApp &app) {
             return reviewState(app, SampleStatement::card, [](AppModel &, StatementView &) {});
         }},
        {QStringLiteral("statement-gap"),
         [](TamberlodeApp &app) {
             return reviewState(app, SampleStatement::checking,
                                [](AppModel &model, StatementView &) { makeGap(model); });
         }},
        {QStringLiteral("page-preview"),
         [](TamberlodeApp &app) {
             return reviewState(app, SampleStatement::checking,
                                [](AppModel &model, StatementView &) {
                                    // Selects the sixth row, so the sample must keep at least six.
                                    model.setRowSelection({model.account()->rows.at(5).id});
                                });
         }},
        {QStringLiteral("rows-to-check-editing"),
         [](TamberlodeApp &app) {
             return reviewState(
                 app, SampleStatement::checking, [](AppModel &model, StatementView &view) {
                     // The gap is made before the filter is set, so that the filter has a row to
                     // keep; the first row left is the one edited.
                     makeGap(model);
                     model.setOnlyToCheck(true);
                     // Runs the event loop briefly, so that the grid can take in the filter before
                     // its model is asked for an index.
                     QTest::qWait(50);
                     QTableView *grid = view.rowTable()->view();
                     // Focus first, then edit: the editor takes the focus when it opens, and
                     // moving it back to the grid would close the editor.
                     grid->setFocus();
                     grid->edit(grid->model()->index(0, int(GridColumn::description)));
                 });
         }},
        {QStringLiteral("notice-banners"),
         [](TamberlodeApp &app) {
             return reviewState(
                 app, SampleStatement::scannedPage, [](AppModel &model, StatementView &) {
                     // The reader's notes, a row without its year and
                     // clues of a statement from elsewhere.
                     changeSelected(model, [](ReviewStatement &statement) {
                         // Assigned, not appended, so that the picture doesn't depend on what
                         // reading the sample noted.
                         statement.warnings = {
                             QStringLiteral("check number not found"),
                             QStringLiteral("1 dated line with amounts outside any "
                                            "transaction table (page 1)")};
                         statement.accounts[0].rows[2].dateNote =
                             QStringLiteral("year unknown (no statement period found)");
                         statement.hints.otherCurrency = 2;
                     });
                 });
         }},
        {QStringLiteral("three-accounts"),
         [](TamberlodeApp &app) {
             return reviewState(app, SampleStatement::checking,
                                [](AppModel &model, StatementView &) {
                                    // Accounts told apart by their last digits alone.
                                    changeSelected(model, [](ReviewStatement &statement) {
                                        // The last three digits would not be enough, as 7004330
                                        // and 7005330 both end in 330; the last four (4330, 4331,
                                        // 5330) differ.
                                        statement.accounts[0].number = QStringLiteral("7004330");
                                        for (const char *number : {"7004331", "7005330"}) {
                                            ReviewAccount copy = statement.accounts[0];
                                            // Without a new id the copy would share the first
                                            // account's.
                                            copy.id = QUuid::createUuid();
                                            copy.number = QString::fromLatin1(number);
                                            statement.accounts.append(copy);
                                        }
                                    });
                                });
         }},
        {QStringLiteral("error-alert"),
         [](TamberlodeApp &app) -> QWidget * {
             // No file is expected at this path, so opening it ends in an alert. That can come
             // after open has returned, hence the wait, which lasts five seconds at most by
             // default.
             app.model().open({QUrl::fromLocalFile(QStringLiteral("/nonexistent/notes.txt"))});
             if (!QTest::qWaitFor([&app] { return app.mainWindow().errorAlert() != nullptr; }))
                 return nullptr;
             return app.mainWindow().errorAlert();
         }},
        {QStringLiteral("more-apps"),
         [](TamberlodeApp &app) -> QWidget * {
             app.showMoreApps();
             return app.moreAppsWindow();
         }},
        {QStringLiteral("settings-update-bar"),
         [](TamberlodeApp &app) -> QWidget * {
             // Shown first, since withUpdateBar waits for the window to become active.
             app.showSettings();
             return withUpdateBar(app, app.settingsWindow());
         }},
        {QStringLiteral("more-apps-update-bar"),
         [](TamberlodeApp &app) -> QWidget * {
             app.showMoreApps();
             return withUpdateBar(app, app.moreAppsWindow());
         }},
        {QStringLiteral("update-bar"),
         [](TamberlodeApp &app) -> QWidget * {
             // The returned view serves only as a sign of success; the picture is of the whole
             // main window.
             return offerUpdate(app) ? &app.mainWindow() : nullptr;
         }},
        {QStringLiteral("update-notes"),
         [](TamberlodeApp &app) -> QWidget * {
             UpdateBannerView *bar = offerUpdate(app);
             if (!bar)
                 return nullptr;
             // The button is found by its object name, so the banner must keep calling it
             // "whatsNew". The click comes before the popover is asked for, as it is what opens
             // the notes.
             bar->findChild<QPushButton *>(QStringLiteral("whatsNew"))->click();
             return bar->notesPopover();
         }},
    };
    states.append(sheetScreenshotStates());
    return states;
}

} // namespace tamberlode
