#include "TamberlodeApp/window/AppStyle.h"

#include "TamberlodeApp/window/FocusFrame.h"

#include <QStyleOption>

namespace tamberlode {

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                             QPainter *painter, const QWidget *widget) const {
    // As the style does, only once the keyboard has moved the focus.
    if (element == PE_FrameFocusRect) {
        if (option->state & State_KeyboardFocusChange)
            drawFocusFrame(*painter, option->rect, option->palette, option->state & State_Selected);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

} // namespace tamberlode
