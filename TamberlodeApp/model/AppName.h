#pragma once

#include <QString>

namespace tamberlode {

// The application's display name used inside messages and questions: the
// application's display name when one was set, otherwise "Tamberlode".
const QString &appName();

} // namespace tamberlode
