#pragma once

#include <QUrl>

#include <functional>

class QWidget;

namespace tamberlode {

// Opens a web address in the user's browser; when nothing opens it, a
// warning over `window` gives the address, so the user can open it by hand.
void openLink(const QUrl &url, QWidget *window);

// Replaces the desktop's opener, so tests can see the calls and answer them.
void setLinkHandler(std::function<bool(const QUrl &)> opener);

} // namespace tamberlode
