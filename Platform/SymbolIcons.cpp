/*
 * Turns a symbol into a theme icon through one constant table, built on first use. A symbol
 * outside the table gives an empty name, and icon() then returns a null icon without asking the
 * theme.
 */
#include "Platform/SymbolIcons.h"

#include <QHash>

namespace tamberlode::SymbolIcons {

QString themeName(const QString &symbol) {
    static const QHash<QString, QString> table{
        {QStringLiteral("doc.badge.plus"), QStringLiteral("document-open-symbolic")},
        {QStringLiteral("square.and.arrow.up"), QStringLiteral("document-send-symbolic")},
        {QStringLiteral("square.and.arrow.up.on.square"), QStringLiteral("send-to-symbolic")},
    };
    return table.value(symbol);
}

QIcon icon(const QString &symbol) {
    const QString name = themeName(symbol);
    return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
}

} // namespace tamberlode::SymbolIcons
