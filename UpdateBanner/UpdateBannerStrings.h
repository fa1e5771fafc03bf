#pragma once

#include "Platform/Texts/ModuleTexts.h"

// The update bar's own texts, English keys with a Spanish table, in the
// language chosen once for this process.
namespace tamberlode::UpdateBannerStrings {

const ModuleTexts &texts();
QString text(const QString &key, std::initializer_list<TextArg> args = {});

} // namespace tamberlode::UpdateBannerStrings
