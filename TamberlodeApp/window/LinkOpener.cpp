#include "TamberlodeApp/window/LinkOpener.h"

#include "TamberlodeApp/window/AlertTexts.h"
#include "TamberlodeApp/window/UiText.h"

#include <QDesktopServices>

namespace tamberlode {

namespace {

bool openWithDesktop(const QUrl &url) {
    return QDesktopServices::openUrl(url);
}

std::function<bool(const QUrl &)> &handler() {
    static std::function<bool(const QUrl &)> open = openWithDesktop;
    return open;
}

} // namespace

void openLink(const QUrl &url, QWidget *window) {
    if (handler()(url))
        return;
    openWarning(window, uiText("Couldn’t Open the Link"),
                uiText("No browser could open it. Open this address in your browser: %@",
                       {url.toDisplayString()}));
}

void setLinkHandler(std::function<bool(const QUrl &)> opener) {
    handler() = opener ? std::move(opener) : openWithDesktop;
}

} // namespace tamberlode
