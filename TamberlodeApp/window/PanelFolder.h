#pragma once

#include <QString>

// Where the open, save and folder panels start: in the folder the last panel
// ended in, kept in the settings, while it is there; else in the user's home.
namespace tamberlode::PanelFolder {

// The rule: `stored` while it is an existing folder, else the home folder.
QString startFolder(const QString &stored);

// The folder the next panel starts in.
QString start();
// Keeps the folder a panel ended in for the next one.
void remember(const QString &folder);

} // namespace tamberlode::PanelFolder
