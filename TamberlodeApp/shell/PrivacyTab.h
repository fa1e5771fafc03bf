#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace tamberlode {

class AppModel;
class QueuedRefresh;

// The settings' Privacy tab: what the application does with statements and
// when it goes online, following the model's last known availability.
class PrivacyTab : public QWidget {
    Q_OBJECT

public:
    explicit PrivacyTab(AppModel &model, QWidget *parent = nullptr);

    QStringList texts() const;

private:
    void refresh();

    AppModel &m_model;
    QueuedRefresh *m_refresh;
    QVBoxLayout *m_column;
    QList<QLabel *> m_labels;
};

} // namespace tamberlode
