/*
 * Recolours only the WindowText role of the widget's own palette, then makes the widget draw with
 * that role.
 */
#include "TamberlodeApp/shell/TextColor.h"

#include <QWidget>

namespace tamberlode {

void setTextColor(QWidget *widget, StatusColor status) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color(status, palette));
    widget->setPalette(palette);
    widget->setForegroundRole(QPalette::WindowText);
}

} // namespace tamberlode
