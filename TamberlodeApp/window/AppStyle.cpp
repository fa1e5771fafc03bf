#include "TamberlodeApp/window/AppStyle.h"

#include "TamberlodeApp/window/Contrast.h"
#include "TamberlodeApp/window/FocusFrame.h"

#include <QPainter>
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
    // The style's frame of a check box is a shade of the window, which in a
    // dark scheme all but vanishes; the box is framed again at 3:1, unless the
    // keyboard's focus mark frames it.
    if (element == PE_IndicatorCheckBox &&
        !((option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange))) {
        const QPalette &palette = option->palette;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(
            shadeAgainst(palette.color(QPalette::Mid),
                         {palette.color(QPalette::Window), palette.color(QPalette::Base)}, 3.0));
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
}

void AppStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                           const QWidget *widget) const {
    QProxyStyle::drawControl(element, option, painter, widget);
    // The style draws a button's focus on its bevel, which a flat one lacks.
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (element == CE_PushButton && button && (button->features & QStyleOptionButton::Flat) &&
        (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange))
        drawFocusFrame(*painter, option->rect, option->palette, false);
}

} // namespace tamberlode
