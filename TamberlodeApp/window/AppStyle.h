#pragma once

#include <QProxyStyle>

namespace tamberlode {

// The desktop's style with a keyboard focus mark that can be seen (the
// style's own is a faint line on buttons, boxes and the More Apps rows, and
// nothing on a flat button), and check boxes framed at 3:1.
class AppStyle : public QProxyStyle {
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};

} // namespace tamberlode
