#pragma once

#include <QIcon>
#include <QString>

// The windows name their icons by symbol ("doc.badge.plus"); this one table
// says which freedesktop theme icon draws each.
namespace tamberlode::SymbolIcons {

// The theme icon's name; empty for a symbol the table lacks.
QString themeName(const QString &symbol);

// The theme's icon for the symbol (a null icon when the table lacks it).
QIcon icon(const QString &symbol);

} // namespace tamberlode::SymbolIcons
