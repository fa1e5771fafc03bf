#pragma once

#include "ZuzaZereZaz/MoreAppsConfig.h"

#include <QWidget>

namespace tamberlode {

// The maker's other apps: the More Apps window's content and the settings'
// More Apps tab.
class MoreAppsView : public QWidget {
    Q_OBJECT

public:
    explicit MoreAppsView(QWidget *parent = nullptr);

    static constexpr QSize windowSize{440, 400};
    // This application in the list, made once for the window and the tab.
    static const MoreAppsConfig &config();
};

} // namespace tamberlode
