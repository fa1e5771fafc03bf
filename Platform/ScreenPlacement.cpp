#include "Platform/ScreenPlacement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tamberlode::ScreenPlacement {

QRect keptWithin(QRect rect, const QRect &area) {
    rect.moveLeft(std::clamp(rect.left(), area.left(),
                             std::max(area.left(), area.right() + 1 - rect.width())));
    rect.moveTop(std::clamp(rect.top(), area.top(),
                            std::max(area.top(), area.bottom() + 1 - rect.height())));
    return rect;
}

void popUpBelow(QWidget *popup, const QWidget *anchor) {
    popup->adjustSize();
    // Placed before its window exists, a window's position is taken to
    // include a frame; a popup has none. Its window is made first.
    popup->winId();
    const QRect below(anchor->mapToGlobal(QPoint(0, anchor->height() + 2)), popup->size());
    popup->move(keptWithin(below, anchor->screen()->availableGeometry()).topLeft());
    popup->show();
}

} // namespace tamberlode::ScreenPlacement
