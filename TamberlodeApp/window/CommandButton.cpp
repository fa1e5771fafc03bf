/*
 * Builds a tool button that its parent owns, with the title drawn beside the icon, where a
 * QToolButton by default shows its icon alone.
 */
#include "TamberlodeApp/window/CommandButton.h"

#include "TamberlodeApp/window/SymbolIcons.h"

#include <QToolButton>

namespace tamberlode {

QToolButton *commandButton(const QString &title, const QString &symbol, const QString &help,
                           QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setText(title);
    button->setIcon(symbolIcon(symbol));
    button->setToolTip(help);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

} // namespace tamberlode
