#pragma once

#include <QAccessible>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

// Small hooks into the user's desktop that the windows share.
namespace tamberlode::Desktop {

// The desktop's alert sound.
void beep();

// Shows `path` selected in the user's file manager (a folder is shown itself).
// Asks the file manager over D-Bus, and failing that opens the containing
// folder with xdg-open. Returns at once; `done`, when given, learns later on
// `context`'s thread whether either showed it, unless `context` is gone.
void reveal(const QString &path, QObject *context, std::function<void(bool shown)> done = {});

// Opens a web address in the user's browser with xdg-open. Returns at once;
// `done` learns later on `context`'s thread whether it opened, judged by
// xdg-open's exit status, unless `context` is gone.
void openUrl(const QUrl &url, QObject *context, std::function<void(bool opened)> done);

// The count shown on the application's launcher entry; empty hides it. Kept
// in this process (read back with `badge()`) and sent to the launcher.
void setBadge(const QString &label);
QString badge();

// The role assistive technology reads `widget` in, where Qt gives its class
// another; call it before anything asks for the widget's accessibility.
void setAccessibleRole(QWidget *widget, QAccessible::Role role);

// Qt 6.4 has no announcement event, so an alert (a widget of the role
// AlertMessage) that appears stands for one: tells screen readers that
// `alert` has just been shown.
void announce(QWidget *alert);

// Whether animations should give way to jumps. Qt offers no portable way to
// read the desktop's choice, so it is off unless set here (tests set it).
bool reducedMotion();
void setReducedMotion(std::optional<bool> value);

// Replaces what reveal() and beep() do, so tests can see the calls; the
// reveal handler's answer goes to `done` at once.
void setRevealHandler(std::function<bool(const QString &)> handler);
void setBeepHandler(std::function<void()> handler);

} // namespace tamberlode::Desktop
