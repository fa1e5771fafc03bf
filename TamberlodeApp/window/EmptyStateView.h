#pragma once

#include <QPointer>
#include <QWidget>

class QPushButton;

namespace tamberlode {

class AppModel;

// What the window shows with nothing open: an invitation to drop statement
// PDFs inside a dashed outline, and the two ways to start.
class EmptyStateView : public QWidget {
    Q_OBJECT

public:
    explicit EmptyStateView(AppModel *model, QWidget *parent = nullptr);

    // A drag that can be dropped is over the window: the outline takes the
    // accent colour.
    void setTargeted(bool targeted);
    bool targeted() const { return m_targeted; }
    QColor outlineColor() const;

    QPushButton *openButton() const { return m_openButton; }
    QPushButton *sampleButton() const { return m_sampleButton; }

signals:
    // "Try a Sample Statement": the application draws and opens the samples.
    void sampleRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<AppModel> m_model;
    QPushButton *m_openButton;
    QPushButton *m_sampleButton;
    bool m_targeted = false;
};

} // namespace tamberlode
