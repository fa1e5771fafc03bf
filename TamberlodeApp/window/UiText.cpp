#include "TamberlodeApp/window/UiText.h"

#include <QCoreApplication>

namespace tamberlode {

QString uiText(const char *english, std::initializer_list<TextArg> args) {
    return fillText(QCoreApplication::translate("Tamberlode", english), args);
}

QString shortcutText(const QKeySequence &keys) {
    return keys.toString(QKeySequence::NativeText);
}

} // namespace tamberlode
