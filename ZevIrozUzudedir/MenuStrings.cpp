/*
 * Builds the single text table of the baseline menus when a text is first requested.
 */
#include "ZevIrozUzudedir/MenuStrings.h"

namespace tamberlode::MenuStrings {

const ModuleTexts &texts() {
    static const ModuleTexts table(QStringLiteral(":/ZevIrozUzudedir/es.json"),
                                   ModuleTexts::processInputs());
    return table;
}

} // namespace tamberlode::MenuStrings
