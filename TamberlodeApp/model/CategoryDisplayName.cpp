/*
 * Looks up a translation for built-in names alone, so that other text never picks one up by
 * coincidence.
 */
#include "TamberlodeApp/model/CategoryDisplayName.h"

#include "TamberlodeKit/categories/TxCategory.h"

#include <QCoreApplication>

namespace tamberlode {

QString categoryDisplayName(const QString &name) {
    if (!TxCategory::builtInNames().contains(name))
        return name;
    return QCoreApplication::translate("Tamberlode", name.toUtf8().constData());
}

} // namespace tamberlode
