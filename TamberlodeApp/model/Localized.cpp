#include "TamberlodeApp/model/Localized.h"

#include <QCoreApplication>

namespace tamberlode {

QString localized(const char *english, std::initializer_list<TextArg> values) {
    return fillText(QCoreApplication::translate("Tamberlode", english), values);
}

} // namespace tamberlode
