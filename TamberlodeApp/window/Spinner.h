#pragma once

#include <QBasicTimer>
#include <QWidget>

namespace tamberlode {

// An indeterminate progress indicator: an arc that turns while shown, or
// stands still when the desktop asks for reduced motion.
class Spinner : public QWidget {
    Q_OBJECT

public:
    Spinner(int size, QWidget *parent);

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    int m_size;
    int m_angle = 0;
    QBasicTimer m_timer;
};

} // namespace tamberlode
