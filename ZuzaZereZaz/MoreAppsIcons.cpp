/*
 * Draws feed symbols with icons of the desktop theme. A symbol name is mapped to a theme name,
 * glyph() recolours that icon, and tile() sets a white glyph on a gradient square. Sizes are
 * logical pixels, and each pixmap is allocated at that size times the pixel ratio.
 */
#include "ZuzaZereZaz/MoreAppsIcons.h"

#include <QHash>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tamberlode::MoreAppsIcons {

namespace {

// Serves as a key of the table below and as the fallback in themeName(); without its row, unknown
// symbols would get an empty theme name.
const QString appSymbol = QStringLiteral("app.fill");

const QHash<QString, QString> &themeNames() {
    static const QHash<QString, QString> names{
        {appSymbol, "application-x-executable-symbolic"},
        {"arrow.up.forward.app", "send-to-symbolic"},
        {"square.grid.2x2", "view-app-grid-symbolic"},
        {"square.grid.2x2.fill", "view-app-grid-symbolic"},
        {"doc.text", "text-x-generic-symbolic"},
        {"doc.text.magnifyingglass", "edit-find-symbolic"},
        {"note.text", "accessories-text-editor-symbolic"},
        {"tablecells", "x-office-spreadsheet-symbolic"},
        {"calendar", "x-office-calendar-symbolic"},
        {"clock", "preferences-system-time-symbolic"},
        {"photo", "image-x-generic-symbolic"},
        {"camera", "camera-photo-symbolic"},
        {"music.note", "audio-x-generic-symbolic"},
        {"folder", "folder-symbolic"},
        {"envelope", "mail-unread-symbolic"},
        {"gamecontroller", "applications-games-symbolic"},
        {"paintbrush", "applications-graphics-symbolic"},
        {"hammer", "applications-engineering-symbolic"},
        {"wrench", "applications-utilities-symbolic"},
    };
    return names;
}

constexpr int tileSize = 36;
constexpr int tileGlyphSize = 20;
constexpr qreal tileRadius = 8;

} // namespace

QString themeName(const QString &symbol) {
    const auto it = themeNames().constFind(symbol);
    return it != themeNames().cend() ? *it : themeNames().value(appSymbol);
}

QPixmap glyph(const QString &symbol, const QColor &color, int size, qreal pixelRatio) {
    // A size of 20 at ratio 2 allocates 40 by 40 device pixels. Once the ratio is set, the painter
    // works in the 20 by 20 logical square, so the drawing below needs no scaling.
    QPixmap pixmap(QSize(size, size) * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    // A new pixmap's content is undefined, and the recolouring goes by alpha: any leftover opaque
    // pixel would be coloured along with the icon.
    pixmap.fill(Qt::transparent);
    const QIcon icon = QIcon::fromTheme(themeName(symbol));
    if (icon.isNull())
        return pixmap;
    QPainter painter(&pixmap);
    icon.paint(&painter, QRect(0, 0, size, size));
    // Keep the icon's shape, in our colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The fill takes on the alpha already there, so soft icon edges stay soft and empty areas stay
    // clear. The icon must be painted first.
    painter.fillRect(QRect(0, 0, size, size), color);
    return pixmap;
}

QPixmap tile(const QString &symbol, const QColor &tint, qreal pixelRatio) {
    QPixmap pixmap(QSize(tileSize, tileSize) * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, tileSize);
    // Runs from a 25 percent brighter tint at the top to the plain tint at the bottom.
    gradient.setColorAt(0, tint.lighter(125));
    gradient.setColorAt(1, tint);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, tileSize, tileSize), tileRadius, tileRadius);
    painter.fillPath(shape, gradient);
    // Centres the glyph: (36 - 20) / 2 leaves 8 on each side. The glyph is made at the tile's own
    // pixel ratio, so it is not rescaled when drawn.
    const int inset = (tileSize - tileGlyphSize) / 2;
    painter.drawPixmap(inset, inset, glyph(symbol, Qt::white, tileGlyphSize, pixelRatio));
    return pixmap;
}

} // namespace tamberlode::MoreAppsIcons
