#include "TamberlodeApp/shell/MoreAppsView.h"

#include "Platform/Identity.h"
#include "ZuzaZereZaz/MoreAppsListView.h"
#include "ZuzaZereZaz/MoreAppsTransport.h"

#include <QVBoxLayout>

namespace tamberlode {

MoreAppsView::MoreAppsView(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MoreAppsView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MoreAppsListView(config()));
}

const MoreAppsConfig &MoreAppsView::config() {
    static const MoreAppsConfig made(QStringLiteral("tamberlode"), QStringLiteral("tamberlode"),
                                     true, Identity::applicationId(), MoreAppsNetwork::allowed());
    return made;
}

} // namespace tamberlode
