/*
 * Connects the application to the desktop session: it reveals files, opens addresses, sends the
 * launcher badge over D-Bus and passes roles and alerts to assistive technology. A reveal first
 * asks the file manager over D-Bus and falls back to xdg-open on the folder; neither blocks, and
 * the outcome comes through a callback tied to a context object. The badge, the motion setting and
 * the replaceable handlers share one static state without a lock, so they belong on a single
 * thread, the one that runs the widgets.
 */
#include "Platform/Desktop.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>

#include <memory>
#include <utility>

namespace tamberlode::Desktop {

namespace {

Q_LOGGING_CATEGORY(desktopLog, "tamberlode.desktop")

// The launcher entry names the application by its desktop file.
const char *const desktopEntry = "application://example.kestrelwyn.Tamberlode.desktop";

// An empty reveal or beep handler means the desktop does the work; an unset reducedMotion reads as
// false.
struct State {
    QString badge;
    std::optional<bool> reducedMotion;
    std::function<bool(const QString &)> reveal;
    std::function<void()> beep;
};

State &state() {
    static State s;
    return s;
}

const char *const roleProperty = "tamberlodeAccessibleRole";

// Qt asks this factory about objects that need an accessible interface. Null leaves the object to
// Qt's other factories, so only widgets carrying the role property are affected.
QAccessibleInterface *accessibleWithRole(const QString &, QObject *object) {
    if (!object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(roleProperty);
    return role.isValid() ? new QAccessibleWidget(static_cast<QWidget *>(object),
                                                  QAccessible::Role(role.toInt()))
                          : nullptr;
}

// How long the file manager has to answer.
constexpr int fileManagerMs = 3000;
// Some desktops' xdg-open runs the folder's or the address's application in
// the foreground and ends only with it: one still running by then has opened it.
constexpr int openerMs = 5000;

// Asks the file manager to show `path` selected; `then` learns whether it did.
void askFileManager(const QString &path, QObject *context, std::function<void(bool)> then) {
    // Without a bus `then` runs before this function returns; otherwise it runs from the event
    // loop. If `context` is destroyed first, the watcher goes with it and `then` is not called.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCInfo(desktopLog).noquote() << "no session bus:" << bus.lastError().message();
        then(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, fileManagerMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, then = std::move(then)] {
                         // The watcher is still emitting its signal here, so it can't be deleted
                         // on the spot.
                         watcher->deleteLater();
                         if (watcher->isError())
                             qCInfo(desktopLog).noquote()
                                 << "no file manager showed it:" << watcher->error().message();
                         then(!watcher->isError());
                     });
}

// Opens `target` (a folder, or a web address) with xdg-open; `then` learns
// whether it did, from its exit status: xdg-open starts whether or not
// anything on the desktop can open it.
void runOpener(const QString &target, QObject *context, std::function<void(bool)> then) {
    // Parentless: destroying a running QProcess kills it, and with it a file
    // manager or browser run in the foreground. It deletes itself once it has
    // ended.
    auto *opener = new QProcess;
    // The opener itself is the receiver, so it is cleaned up even when `context` is gone. The
    // deletion waits for the event loop, which lets the handlers below still read from it.
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener](QProcess::ProcessError e) {
        // A process that fails to start does not emit finished, so this case needs its own
        // deletion.
        if (e == QProcess::FailedToStart)
            opener->deleteLater();
    });
    // Shared by the copies of `answer` in the handlers and the timer, so `then` runs at most once:
    // after a failure at 200 ms the timer's answer at 5000 ms is dropped.
    auto answered = std::make_shared<bool>(false);
    auto answer = [answered, then = std::move(then)](bool shown) {
        if (!std::exchange(*answered, true))
            then(shown);
    };
    // Tied to `context`: once that is destroyed no callback comes, but the program that was opened
    // runs on.
    QObject::connect(opener, &QProcess::finished, context,
                     [opener, answer, target](int code, QProcess::ExitStatus status) {
                         const bool opened = status == QProcess::NormalExit && code == 0;
                         if (!opened)
                             qCInfo(desktopLog).noquote()
                                 << "xdg-open could not open" << target << "-"
                                 << (status == QProcess::NormalExit
                                         ? QStringLiteral("exit status %1").arg(code)
                                         : opener->errorString());
                         answer(opened);
                     });
    QObject::connect(
        opener, &QProcess::errorOccurred, context, [opener, answer](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return; // it ran: its exit status says
            qCInfo(desktopLog).noquote() << "cannot run xdg-open:" << opener->errorString();
            answer(false);
        });
    QTimer::singleShot(openerMs, context, [answer] { answer(true); });
    // Started after the connections are made, so that an early failure is not missed.
    opener->start(QStringLiteral("xdg-open"), {target});
}

void systemReveal(const QString &path, QObject *context, std::function<void(bool)> done) {
    askFileManager(path, context, [path, context, done = std::move(done)](bool shown) {
        if (shown) {
            done(true);
            return;
        }
        const QFileInfo info(path);
        // A folder is opened itself; for a file such as /a/b.txt it is /a, without the file being
        // selected.
        runOpener(info.isDir() ? info.absoluteFilePath() : info.absolutePath(), context, done);
    });
}

} // namespace

void beep() {
    if (state().beep)
        state().beep();
    else
        QApplication::beep();
}

void reveal(const QString &path, QObject *context, std::function<void(bool)> done) {
    // Calling an empty std::function throws, so a missing callback is replaced by one that does
    // nothing. An installed handler answers before reveal returns, the desktop later.
    if (!done)
        done = [](bool) {};
    if (state().reveal)
        done(state().reveal(path));
    else
        systemReveal(path, context, std::move(done));
}

void openUrl(const QUrl &url, QObject *context, std::function<void(bool)> done) {
    runOpener(url.toString(QUrl::FullyEncoded), context, std::move(done));
}

void setBadge(const QString &label) {
    if (state().badge == label)
        return;
    // Stored before the bus is checked, so badge() gives the label even without a session bus.
    state().badge = label;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/example/kestrelwyn/Tamberlode"),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    bool ok = false;
    const qint64 count = label.toLongLong(&ok);
    // The launcher takes a number, not text: "12" sends count 12, shown; an empty label sends
    // count 0, hidden; a label that is no number sends 0, shown.
    QVariantMap properties{{QStringLiteral("count-visible"), !label.isEmpty()}};
    properties.insert(QStringLiteral("count"), ok ? count : 0);
    signal << QString::fromLatin1(desktopEntry) << properties;
    bus.send(signal);
}

QString badge() {
    return state().badge;
}

// The first call installs the factory, and the static keeps later calls from doing so again. Qt
// keeps an interface once it is made, so set the role before anything asks for the widget's
// interface.
void setAccessibleRole(QWidget *widget, QAccessible::Role role) {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleWithRole);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(roleProperty, int(role));
}

// Reports the widget as having appeared; it does not show the widget itself.
void announce(QWidget *alert) {
    QAccessibleEvent shown(alert, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

bool reducedMotion() {
    return state().reducedMotion.value_or(false);
}

// An empty value drops the choice, and reducedMotion() then gives false again.
void setReducedMotion(std::optional<bool> value) {
    state().reducedMotion = value;
}

// An empty handler hands revealing back to the desktop.
void setRevealHandler(std::function<bool(const QString &)> handler) {
    state().reveal = std::move(handler);
}

void setBeepHandler(std::function<void()> handler) {
    state().beep = std::move(handler);
}

} // namespace tamberlode::Desktop
