#pragma once

#include "Platform/ModuleTexts.h"

#include <QString>

namespace tamberlode {

// A text of the window: its English wording is its key, looked up in the
// application's translations, with "%lld" and "%@" filled in order.
QString uiText(const char *english, std::initializer_list<TextArg> args = {});

} // namespace tamberlode
