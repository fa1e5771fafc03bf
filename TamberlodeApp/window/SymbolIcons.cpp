/*
 * Turns the design's symbol names into icons from the desktop theme, recoloured to suit the
 * palette. symbolIcon() wraps a known name in an engine that stores only that name; when the icon
 * is drawn, the engine picks a palette colour and gets its pixmap from tintedSymbol(). That
 * function loads the theme's drawing, paints it in the colour and keeps the result in a static
 * table for equal requests. The table has no lock and belongs to the GUI thread, as QPixmap does.
 */
#include "TamberlodeApp/window/SymbolIcons.h"

#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace tamberlode {

QString themeIconName(const QString &symbol) {
    static const QHash<QString, QString> names{
        {QStringLiteral("arrow.down.circle"), QStringLiteral("go-down-symbolic")},
        {QStringLiteral("calendar"), QStringLiteral("x-office-calendar-symbolic")},
        {QStringLiteral("calendar.badge.exclamationmark"),
         QStringLiteral("x-office-calendar-symbolic")},
        {QStringLiteral("checkmark"), QStringLiteral("object-select-symbolic")},
        {QStringLiteral("checkmark.circle"), QStringLiteral("emblem-default-symbolic")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("emblem-default-symbolic")},
        {QStringLiteral("checkmark.seal.fill"), QStringLiteral("emblem-ok-symbolic")},
        {QStringLiteral("doc.badge.plus"), QStringLiteral("document-open-symbolic")},
        {QStringLiteral("doc.text"), QStringLiteral("text-x-generic-symbolic")},
        {QStringLiteral("doc.viewfinder"), QStringLiteral("scanner-symbolic")},
        {QStringLiteral("exclamationmark.triangle.fill"),
         QStringLiteral("dialog-warning-symbolic")},
        {QStringLiteral("flag.fill"), QStringLiteral("emoji-flags-symbolic")},
        {QStringLiteral("hand.raised"), QStringLiteral("preferences-system-privacy-symbolic")},
        {QStringLiteral("info.circle"), QStringLiteral("dialog-information-symbolic")},
        {QStringLiteral("lock.shield"), QStringLiteral("channel-secure-symbolic")},
        {QStringLiteral("minus"), QStringLiteral("list-remove-symbolic")},
        {QStringLiteral("plus"), QStringLiteral("list-add-symbolic")},
        {QStringLiteral("plusminus"), QStringLiteral("object-flip-vertical-symbolic")},
        {QStringLiteral("questionmark.circle"), QStringLiteral("dialog-question-symbolic")},
        {QStringLiteral("questionmark.diamond.fill"), QStringLiteral("dialog-question-symbolic")},
        {QStringLiteral("square.grid.2x2"), QStringLiteral("view-app-grid-symbolic")},
        {QStringLiteral("square.and.arrow.up"), QStringLiteral("document-send-symbolic")},
        {QStringLiteral("square.and.arrow.up.on.square"), QStringLiteral("document-send-symbolic")},
        {QStringLiteral("tablecells"), QStringLiteral("x-office-spreadsheet-symbolic")},
        {QStringLiteral("tablecells.badge.ellipsis"),
         QStringLiteral("x-office-spreadsheet-symbolic")},
    };
    // An unknown symbol gives an empty string, which the callers below take as no icon. Several
    // symbols share a theme name, as both calendar symbols do, so the mapping cannot be reversed.
    return names.value(symbol);
}

namespace {

// The theme's own drawing of the symbol, in whatever colour the theme drew it.
QIcon themeIcon(const QString &symbol) {
    const QString name = themeIconName(symbol);
    return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
}

// Draws the theme's symbol in the palette's colour of the moment.
class TintedIconEngine : public QIconEngine {
public:
    explicit TintedIconEngine(QString symbol) : m_symbol(std::move(symbol)) {}

    // The name is all the state there is, so a copied icon finds its drawing and colour for
    // itself.
    QIconEngine *clone() const override { return new TintedIconEngine(m_symbol); }
    QString key() const override { return QStringLiteral("tamberlode-tinted"); }
    // Asks the theme, not the table: a symbol can have a theme name and still no drawing in the
    // current theme.
    bool isNull() override { return themeIcon(m_symbol).isNull(); }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return themeIcon(m_symbol).actualSize(size, mode, state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        const QPalette palette = QGuiApplication::palette();
        const QColor tint = mode == QIcon::Disabled
                                ? palette.color(QPalette::Disabled, QPalette::ButtonText)
                            : mode == QIcon::Selected ? palette.color(QPalette::HighlightedText)
                                                      : palette.color(QPalette::ButtonText);
        // The pixmap is square and the shorter side decides: a request of 32 by 16 asks for a
        // 16-pixel symbol.
        return tintedSymbol(m_symbol, tint, std::min(size.width(), size.height()), scale);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
               QIcon::State state) override {
        // The ratio comes from the device being painted on, so a screen at ratio 2 asks for twice
        // the pixels a side.
        const qreal scale = painter->device()->devicePixelRatioF();
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, scale));
    }

private:
    QString m_symbol;
};

} // namespace

QIcon symbolIcon(const QString &symbol) {
    return themeIconName(symbol).isEmpty() ? QIcon() : QIcon(new TintedIconEngine(symbol));
}

QPixmap tintedSymbol(const QString &symbol, const QColor &color, int size, qreal pixelRatio) {
    static QHash<QString, QPixmap> made;
    // Whatever changes the drawing has to be in the key; HexArgb keeps two colours that differ
    // only in alpha apart.
    const QString key = symbol + u'|' + color.name(QColor::HexArgb) + u'|' + QString::number(size) +
                        u'|' + QString::number(pixelRatio);
    if (const auto found = made.constFind(key); found != made.cend())
        return *found;
    QPixmap pixmap = themeIcon(symbol).pixmap(QSize(size, size), pixelRatio);
    if (!pixmap.isNull()) {
        // Keep the symbol's shape, paint it in the colour.
        QPainter painter(&pixmap);
        // SourceIn takes the fill's colour but scales it by the alpha already there, so
        // transparent pixels stay transparent and soft edges stay soft.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // The rectangle counts device pixels and the painter logical ones; at ratio 2 it reaches
        // past the pixmap and is clipped, which still covers everything.
        painter.fillRect(pixmap.rect(), color);
    }
    // An empty pixmap is kept too, so a symbol without a drawing is not searched for again.
    made.insert(key, pixmap);
    return pixmap;
}

} // namespace tamberlode
