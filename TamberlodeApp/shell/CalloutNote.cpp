/*
 * Builds a wrapping, dimmed label at nine tenths of its inherited font size: 10 points become 9.
 */
#include "TamberlodeApp/shell/CalloutNote.h"

#include <QLabel>

namespace tamberlode {

QLabel *calloutNote(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Otherwise Qt would guess the format and could render text that looks like HTML.
    label->setTextFormat(Qt::PlainText);
    label->setForegroundRole(QPalette::PlaceholderText);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    return label;
}

} // namespace tamberlode
