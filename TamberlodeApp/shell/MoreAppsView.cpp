#include "TamberlodeApp/shell/MoreAppsView.h"

namespace tamberlode {

MoreAppsView::MoreAppsView(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MoreAppsView"));
}

} // namespace tamberlode
