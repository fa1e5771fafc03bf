#pragma once

#include "Platform/Texts/ModuleTexts.h"

// The fixed texts of the baseline menus, in the language the host
// application runs in when the library has it, English otherwise.
namespace tamberlode::MenuStrings {

// Chosen on first use and kept for the life of the process.
const ModuleTexts &texts();

inline QString text(const QString &key, std::initializer_list<TextArg> args = {}) {
    return texts().text(key, args);
}

} // namespace tamberlode::MenuStrings
