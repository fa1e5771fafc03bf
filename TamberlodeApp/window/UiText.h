#pragma once

#include "Platform/ModuleTexts.h"

#include <QKeySequence>
#include <QString>

namespace tamberlode {

// A text of the window: its English wording is its key, looked up in the
// application's translations, with "%lld" and "%@" filled in order.
QString uiText(const char *english, std::initializer_list<TextArg> args = {});

// A shortcut as the desktop writes it in help texts ("Ctrl+Alt+N").
QString shortcutText(const QKeySequence &keys);

} // namespace tamberlode
