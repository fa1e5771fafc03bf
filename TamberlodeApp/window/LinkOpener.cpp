#include "TamberlodeApp/window/LinkOpener.h"

#include "Platform/Desktop.h"
#include "TamberlodeApp/window/AlertTexts.h"
#include "TamberlodeApp/window/UiText.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace tamberlode {

namespace {

std::function<bool(const QUrl &)> &handler() {
    static std::function<bool(const QUrl &)> open;
    return open;
}

} // namespace

void openLink(const QUrl &url, QWidget *window) {
    const auto answer = [url, window = QPointer<QWidget>(window)](bool opened) {
        if (opened)
            return;
        openWarning(window, uiText("Couldn’t Open the Link"),
                    uiText("No browser could open it. Open this address in your browser: %@",
                           {url.toDisplayString()}));
    };
    if (handler()) {
        answer(handler()(url));
        return;
    }
    // A browser that starts is only known to have opened the address by the
    // opener's exit status, which comes later.
    QObject *context = window ? static_cast<QObject *>(window) : QCoreApplication::instance();
    Desktop::openUrl(url, context, answer);
}

void setLinkHandler(std::function<bool(const QUrl &)> opener) {
    handler() = std::move(opener);
}

} // namespace tamberlode
