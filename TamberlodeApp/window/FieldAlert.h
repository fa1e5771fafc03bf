#pragma once

#include <QLabel>
#include <QTimer>

namespace tamberlode {

// Says under a field why the text typed into it was refused, drawn as a
// tooltip is. One shows at a time, until the next key press or click, or for
// a few seconds; screen readers read it out as an alert when it appears.
class FieldAlert : public QLabel {
    Q_OBJECT

public:
    static void showUnder(QWidget *field, const QString &text);
    // The alert on screen, if any.
    static FieldAlert *current();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    FieldAlert(const QString &text, QWidget *parent);

    QTimer m_expiry;
};

} // namespace tamberlode
