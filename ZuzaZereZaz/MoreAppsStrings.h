#pragma once

#include "Platform/Texts/ModuleTexts.h"

// The more-apps library's own texts, in English or Spanish. Each text also
// takes the table to speak from, the process's own by default.
namespace tamberlode::MoreAppsStrings {

// The table of this process, its language chosen once.
const ModuleTexts &texts();
// "en" or "es".
QString language();

QString footer(bool isDirect, const ModuleTexts &table = texts());
QString opensInAppStore(const QString &name, const ModuleTexts &table = texts());
QString opensOnSite(const QString &name, const ModuleTexts &table = texts());
QString opensInBrowser(const QString &name, const ModuleTexts &table = texts());
QString madeBy(const QString &name, const ModuleTexts &table = texts());
QString seeAll(const ModuleTexts &table = texts());

} // namespace tamberlode::MoreAppsStrings
