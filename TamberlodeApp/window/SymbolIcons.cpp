#include "TamberlodeApp/window/SymbolIcons.h"

#include <QHash>
#include <QPainter>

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
    return names.value(symbol);
}

QIcon symbolIcon(const QString &symbol) {
    const QString name = themeIconName(symbol);
    return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
}

QPixmap tintedSymbol(const QString &symbol, const QColor &color, int size, qreal pixelRatio) {
    static QHash<QString, QPixmap> made;
    const QString key = symbol + u'|' + color.name(QColor::HexArgb) + u'|' + QString::number(size) +
                        u'|' + QString::number(pixelRatio);
    if (const auto found = made.constFind(key); found != made.cend())
        return *found;
    QPixmap pixmap = symbolIcon(symbol).pixmap(QSize(size, size), pixelRatio);
    if (!pixmap.isNull()) {
        // Keep the symbol's shape, paint it in the colour.
        QPainter painter(&pixmap);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), color);
    }
    made.insert(key, pixmap);
    return pixmap;
}

} // namespace tamberlode
