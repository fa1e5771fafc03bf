/*
 * Wraps the shared list of apps in a widget without margins and gives it this application's
 * configuration and link handling.
 */
#include "TamberlodeApp/shell/MoreAppsView.h"

#include "Platform/Texts/Identity.h"
#include "TamberlodeApp/window/LinkOpener.h"
#include "ZuzaZereZaz/MoreAppsListView.h"
#include "ZuzaZereZaz/MoreAppsTransport.h"

#include <QVBoxLayout>

namespace tamberlode {

MoreAppsView::MoreAppsView(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MoreAppsView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the list a child of this view. The opener asks for window() at each click,
    // so it finds whichever window holds the view then.
    auto *list = new MoreAppsListView(config());
    // A link that no browser opens is said so, with its address.
    list->setUrlOpener([this](const QUrl &url) { openLink(url, window()); });
    layout->addWidget(list);
}

const MoreAppsConfig &MoreAppsView::config() {
    // Built on the first call and kept, so the network permission is asked for once and later
    // calls see that answer.
    static const MoreAppsConfig made(QStringLiteral("tamberlode"), QStringLiteral("tamberlode"),
                                     true, Identity::applicationId(), MoreAppsNetwork::allowed());
    return made;
}

} // namespace tamberlode
