/*
 * Keeps the full text in m_text while QLabel holds only the cut version, which is made again when
 * the text or the width changes.
 */
#include "TamberlodeApp/window/ElidedLabel.h"

namespace tamberlode {

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget *parent) : QLabel(parent), m_mode(mode) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString &text) {
    if (text == m_text && !QLabel::text().isEmpty())
        return;
    m_text = text;
    setAccessibleName(text);
    elide();
    updateGeometry();
}

QSize ElidedLabel::minimumSizeHint() const {
    return {20, QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const {
    // Measured from the full text, so the hint doesn't shrink along with the cut one.
    return {fontMetrics().horizontalAdvance(m_text) + 2, QLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide() {
    const QString shown = fontMetrics().elidedText(m_text, m_mode, width());
    setText(shown);
    // A tooltip appears only when something was cut.
    setToolTip(shown == m_text ? QString() : m_text);
}

} // namespace tamberlode
