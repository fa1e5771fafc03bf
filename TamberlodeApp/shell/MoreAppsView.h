#pragma once

#include <QWidget>

namespace tamberlode {

// The maker's other apps: the More Apps window's content and the settings'
// More Apps tab.
class MoreAppsView : public QWidget {
    Q_OBJECT

public:
    explicit MoreAppsView(QWidget *parent = nullptr);

    static constexpr QSize windowSize{440, 400};
};

} // namespace tamberlode
