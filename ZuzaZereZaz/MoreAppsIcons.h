#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// The symbol names of the feed and of our rows, drawn with icons of the
// desktop's icon theme.
namespace tamberlode::MoreAppsIcons {

// The theme icon for a symbol name; the generic app icon's for a symbol that
// has none.
QString themeName(const QString &symbol);
// The symbol's icon in one colour, `size` pixels square at the given pixel
// ratio; transparent where the theme has no such icon.
QPixmap glyph(const QString &symbol, const QColor &color, int size, qreal pixelRatio);
// The symbol in white on a rounded square of the tint's gradient.
QPixmap tile(const QString &symbol, const QColor &tint, qreal pixelRatio);

} // namespace tamberlode::MoreAppsIcons
