/*
 * Passes launching, opening, quitting and logout on to the model, checking first that it still
 * exists.
 */
#include "TamberlodeApp/shell/AppDelegate.h"

#include "TamberlodeApp/model/AppModel.h"
#include "ZevIrozUzudedir/CloseGuard.h"

namespace tamberlode {

void AppDelegate::didFinishLaunching() {
    if (!m_model)
        return;
    // The guard is shared and may outlive the model, so the lambda holds a QPointer and lets the
    // window close once the model is gone.
    CloseGuard::shared().setShouldClose(
        [model = m_model] { return model ? model->shouldCloseWindow() : true; });
}

void AppDelegate::openURLs(const QList<QUrl> &urls, qsizetype left) {
    if (!m_model)
        return;
    if (!urls.isEmpty() || left > 0)
        m_model->open(urls, std::nullopt, left);
    if (const auto &showWindow = m_model->openWindowAction())
        showWindow();
}

bool AppDelegate::shouldTerminate() {
    if (!m_model || m_model->shouldQuit())
        return true;
    const QWidget *main = CloseGuard::shared().main();
    // A minimized window still counts as visible in Qt, hence the separate test.
    const bool onScreen = main && main->isVisible() && !main->isMinimized();
    if (!onScreen && !m_model->asking()) {
        if (const auto &showWindow = m_model->openWindowAction())
            showWindow();
    }
    return false;
}

bool AppDelegate::cancelsLogout(bool allowsInteraction) {
    // The order matters: without interaction shouldTerminate() is not called, so no question
    // appears.
    return allowsInteraction && !shouldTerminate();
}

} // namespace tamberlode
