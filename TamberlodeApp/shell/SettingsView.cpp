#include "TamberlodeApp/shell/SettingsView.h"

namespace tamberlode {

// The tabs are not written yet; the window shows an empty view until then.
SettingsView::SettingsView(AppModel &, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SettingsView"));
}

} // namespace tamberlode
