#pragma once

#include <QString>
#include <QStringList>

namespace tamberlode {

// The questions a command line may ask instead of starting the application,
// answered on the terminal before any window, as Linux programs do.
enum class CommandLineRequest { start, help, version };

// What `arguments` (the program's name first) ask. Words it does not know
// (Qt's own options, "-snapshot", files and folders) are the application's.
CommandLineRequest commandLineRequest(const QStringList &arguments);

// The text printed for help or the version; it names the program as the
// running application object was started.
QString commandLineAnswer(CommandLineRequest request);

} // namespace tamberlode
