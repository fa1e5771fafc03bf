/*
 * Looks up the bar's texts in a single table, built from its resource on first use and shared by
 * later calls.
 */
#include "UpdateBanner/UpdateBannerStrings.h"

namespace tamberlode::UpdateBannerStrings {

const ModuleTexts &texts() {
    static const ModuleTexts table(QStringLiteral(":/UpdateBanner/es.json"),
                                   ModuleTexts::processInputs());
    return table;
}

QString text(const QString &key, std::initializer_list<TextArg> args) {
    return texts().text(key, args);
}

} // namespace tamberlode::UpdateBannerStrings
