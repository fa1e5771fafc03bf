#include "ScreenshotStates.h"

#include "SheetScreenshots.h"

#include "Platform/UpdateFeed.h"
#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/shell/SecondaryWindow.h"
#include "TamberlodeApp/shell/TamberlodeApp.h"
#include "TamberlodeApp/shell/Updater.h"
#include "TamberlodeApp/window/MainWindow.h"
#include "TamberlodeKit/reading/SampleStatement.h"
#include "UpdateBanner/UpdateBannerController.h"
#include "UpdateBanner/UpdateBannerHost.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace tamberlode {

namespace {

// Opens the sample statements and waits until they are read.
bool openSamples(AppModel &model, const QList<SampleStatement> &samples) {
    static QTemporaryDir folder;
    QList<QUrl> files;
    for (SampleStatement sample : samples) {
        const auto written = write(sample, folder.path());
        if (const QString *path = std::get_if<QString>(&written))
            files.append(QUrl::fromLocalFile(*path));
    }
    model.open(files);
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

} // namespace

QList<ScreenshotState> screenshotStates() {
    QList<ScreenshotState> states{
        {QStringLiteral("empty-window"),
         [](TamberlodeApp &app) -> QWidget * { return &app.mainWindow(); }},
        {QStringLiteral("statements-open"),
         [](TamberlodeApp &app) -> QWidget * {
             return openSamples(app.model(), allSampleStatements()) ? &app.mainWindow() : nullptr;
         }},
        {QStringLiteral("error-alert"),
         [](TamberlodeApp &app) -> QWidget * {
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
        {QStringLiteral("update-bar"),
         [](TamberlodeApp &app) -> QWidget * {
             return offerUpdate(app) ? &app.mainWindow() : nullptr;
         }},
        {QStringLiteral("update-notes"),
         [](TamberlodeApp &app) -> QWidget * {
             UpdateBannerView *bar = offerUpdate(app);
             if (!bar)
                 return nullptr;
             bar->findChild<QPushButton *>(QStringLiteral("whatsNew"))->click();
             return bar->notesPopover();
         }},
    };
    states.append(sheetScreenshotStates());
    return states;
}

} // namespace tamberlode
