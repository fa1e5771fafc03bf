/*
 * Looks up window texts through `localized` and writes shortcuts in the platform's own notation,
 * keeping no state.
 */
#include "TamberlodeApp/window/UiText.h"

#include "TamberlodeApp/model/Localized.h"

namespace tamberlode {

QString uiText(const char *english, std::initializer_list<TextArg> args) {
    return localized(english, args);
}

QString shortcutText(const QKeySequence &keys) {
    return keys.toString(QKeySequence::NativeText);
}

} // namespace tamberlode
