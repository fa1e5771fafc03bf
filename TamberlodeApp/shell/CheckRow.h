#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;

namespace tamberlode {

// A check box with a wrapping sentence beside it; clicking the sentence
// clicks the box. Assistive technologies read the sentence as the box's name.
class CheckRow : public QWidget {
    Q_OBJECT

public:
    explicit CheckRow(QWidget *parent = nullptr);

    // The sentence; the box's name is `name` where the sentence needs more to
    // stand alone.
    void setText(const QString &text, const QString &name = {});
    QString text() const;
    void setChecked(bool checked);
    bool isChecked() const;
    QCheckBox *box() const { return m_box; }
    QLabel *label() const { return m_label; }

signals:
    // The user flipped the box (never a setChecked call).
    void clicked(bool checked);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCheckBox *m_box;
    QLabel *m_label;
};

} // namespace tamberlode
