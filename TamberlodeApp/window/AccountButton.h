#pragma once

#include <QToolButton>

namespace tamberlode {

// One account of the statement header's picker: a radio button to assistive
// technology, named by the account's whole label, and drawn filled in the
// mark colour while it shows the account. Where its label does not fit it
// shows the short one, which keeps the account's last digits whole.
class AccountButton : public QToolButton {
    Q_OBJECT

public:
    AccountButton(const QString &label, const QString &shortLabel, QWidget *parent);

    const QString &label() const { return m_label; }
    // Shows the short label (the whole one in its tooltip) or the whole one.
    void setShort(bool shortened);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    QString m_shortLabel;
};

} // namespace tamberlode
