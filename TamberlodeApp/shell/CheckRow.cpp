/*
 * Joins a check box without text to a separate label, because a QCheckBox does not wrap its own
 * text. The box holds the state and the accessible name, the label holds the visible sentence, and
 * an event filter turns clicks on the label into clicks on the box.
 */
#include "TamberlodeApp/shell/CheckRow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace tamberlode {

CheckRow::CheckRow(QWidget *parent)
    : QWidget(parent), m_box(new QCheckBox(this)), m_label(new QLabel(this)) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Keeps the box beside the first line when the sentence wraps.
    row->addWidget(m_box, 0, Qt::AlignTop);
    row->addWidget(m_label, 1);
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    m_label->installEventFilter(this);
    // The box carries the sentence; the label is only its visible form.
    m_label->setAccessibleName(QString());
    connect(m_box, &QCheckBox::clicked, this, &CheckRow::clicked);
}

void CheckRow::setText(const QString &text, const QString &name) {
    m_label->setText(text);
    m_box->setAccessibleName(name.isEmpty() ? text : name);
}

QString CheckRow::text() const {
    return m_label->text();
}

void CheckRow::setChecked(bool checked) {
    m_box->setChecked(checked);
}

bool CheckRow::isChecked() const {
    return m_box->isChecked();
}

bool CheckRow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_label && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && m_box->isEnabled()) {
        // click() flips the box and emits its clicked signal, so listeners cannot tell this from a
        // click on the box itself.
        m_box->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tamberlode
