#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QRadioButton;

namespace tamberlode {

class AppModel;
class QueuedRefresh;

// The settings' Reading tab: how numeric dates are read, and the category
// suggestions when the on-device model is or may become available. Reads
// the model's availability again each time it is shown.
class ReadingTab : public QWidget {
    Q_OBJECT

public:
    explicit ReadingTab(AppModel &model, QWidget *parent = nullptr);

    QWidget *suggestionSection() const { return m_section; }
    QCheckBox *suggestToggle() const { return m_suggest; }
    QLabel *reasonLabel() const { return m_reason; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    AppModel &m_model;
    QueuedRefresh *m_refresh;
    QRadioButton *m_monthFirst;
    QRadioButton *m_dayFirst;
    QWidget *m_section;
    QCheckBox *m_suggest;
    QLabel *m_reason;
};

} // namespace tamberlode
