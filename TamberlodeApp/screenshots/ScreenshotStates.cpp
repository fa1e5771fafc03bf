#include "ScreenshotStates.h"

#include "SheetScreenshots.h"

#include "Platform/UpdateFeed.h"
#include "TamberlodeApp/shell/SecondaryWindow.h"
#include "TamberlodeApp/shell/TamberlodeApp.h"
#include "TamberlodeApp/shell/Updater.h"
#include "TamberlodeApp/window/MainWindow.h"
#include "UpdateBanner/UpdateBannerController.h"
#include "UpdateBanner/UpdateBannerHost.h"

#include <QPushButton>

namespace tamberlode {

namespace {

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
