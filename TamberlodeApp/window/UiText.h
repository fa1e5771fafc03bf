#pragma once

#include "Platform/Texts/ModuleTexts.h"

#include <QKeySequence>
#include <QString>

namespace tamberlode {

// A text of the window, looked up like every text of the application
// (`localized`).
QString uiText(const char *english, std::initializer_list<TextArg> args = {});

// A shortcut as the desktop writes it in help texts ("Ctrl+Alt+N").
QString shortcutText(const QKeySequence &keys);

} // namespace tamberlode
