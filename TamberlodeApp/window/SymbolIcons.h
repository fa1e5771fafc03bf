#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace tamberlode {

// The design's symbol names ("checkmark.seal.fill") stay the names in code;
// one table maps them to freedesktop icon-theme names.
QString themeIconName(const QString &symbol);
QIcon symbolIcon(const QString &symbol);

// The symbol drawn in one colour, `size` pixels square (device-independent),
// kept once made.
QPixmap tintedSymbol(const QString &symbol, const QColor &color, int size, qreal pixelRatio);

} // namespace tamberlode
