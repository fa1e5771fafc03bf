#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace tamberlode {

// The design's symbol names ("checkmark.seal.fill") stay the names in code;
// one table maps them to freedesktop icon-theme names.
QString themeIconName(const QString &symbol);

// The symbol as an icon drawn in the application palette's button text
// colour when it is drawn (its disabled and selected colours in those
// modes), so that it shows in a dark scheme as in a light one.
QIcon symbolIcon(const QString &symbol);

// The symbol drawn in one colour, `size` pixels square (device-independent),
// kept once made.
QPixmap tintedSymbol(const QString &symbol, const QColor &color, int size, qreal pixelRatio);

} // namespace tamberlode
