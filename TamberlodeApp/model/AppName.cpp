#include "TamberlodeApp/model/AppName.h"

#include <QGuiApplication>

namespace tamberlode {

const QString &appName() {
    // Qt falls back to the executable's name when no display name was set;
    // only a name the application chose counts.
    static const QString name = [] {
        const QString display = QGuiApplication::applicationDisplayName();
        const bool chosen = !display.isEmpty() && display != QCoreApplication::applicationName();
        return chosen ? display : QStringLiteral("Tamberlode");
    }();
    return name;
}

} // namespace tamberlode
