#pragma once

#include "Platform/Texts/ModuleTexts.h"

#include <QString>

namespace tamberlode {

// The application's texts are their English wording used as their own key.
// `localized` looks the key up and fills its placeholders in order: "%lld"
// with a whole number, "%@" with a text. Values are inserted as they are, so a
// name that holds "%1" or "%@" is never taken for a placeholder. A counting
// text whose first number is one reads in the singular ("1 row").
QString localized(const char *english, std::initializer_list<TextArg> values = {});

} // namespace tamberlode
