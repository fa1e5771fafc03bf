#pragma once

#include <QWidget>

class QTabWidget;

namespace tamberlode {

class AppModel;

// The settings window's content: the tabs Reading, Privacy and More Apps.
// The selected tab is kept in the user settings under "settingsTab".
class SettingsView : public QWidget {
    Q_OBJECT

public:
    explicit SettingsView(AppModel &model, QWidget *parent = nullptr);

    static constexpr QSize windowSize{560, 480};

    QTabWidget *tabs() const { return m_tabs; }

private:
    QTabWidget *m_tabs;
};

} // namespace tamberlode
