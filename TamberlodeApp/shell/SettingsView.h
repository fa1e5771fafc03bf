#pragma once

#include <QWidget>

namespace tamberlode {

class AppModel;

// The settings window's content: its tabs edit the model's settings.
class SettingsView : public QWidget {
    Q_OBJECT

public:
    explicit SettingsView(AppModel &model, QWidget *parent = nullptr);

    static constexpr QSize windowSize{560, 480};
};

} // namespace tamberlode
