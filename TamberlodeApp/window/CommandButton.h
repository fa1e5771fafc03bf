#pragma once

#include <QString>

class QToolButton;
class QWidget;

namespace tamberlode {

// A button of the window's commands: its title beside its symbol, and a help
// text that names the menu command's shortcut.
QToolButton *commandButton(const QString &title, const QString &symbol, const QString &help,
                           QWidget *parent);

} // namespace tamberlode
