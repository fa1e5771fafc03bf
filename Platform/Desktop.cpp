#include "Platform/Desktop.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>

namespace tamberlode::Desktop {

namespace {

// The launcher entry names the application by its desktop file.
const char *const desktopEntry = "application://example.kestrelwyn.Tamberlode.desktop";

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

QAccessibleInterface *accessibleWithRole(const QString &, QObject *object) {
    if (!object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(roleProperty);
    return role.isValid() ? new QAccessibleWidget(static_cast<QWidget *>(object),
                                                  QAccessible::Role(role.toInt()))
                          : nullptr;
}

bool askFileManager(const QString &path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool systemReveal(const QString &path) {
    if (askFileManager(path))
        return true;
    const QFileInfo info(path);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace

void beep() {
    if (state().beep)
        state().beep();
    else
        QApplication::beep();
}

bool reveal(const QString &path) {
    return state().reveal ? state().reveal(path) : systemReveal(path);
}

void setBadge(const QString &label) {
    if (state().badge == label)
        return;
    state().badge = label;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/example/kestrelwyn/Tamberlode"),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    bool ok = false;
    const qint64 count = label.toLongLong(&ok);
    QVariantMap properties{{QStringLiteral("count-visible"), !label.isEmpty()}};
    properties.insert(QStringLiteral("count"), ok ? count : 0);
    signal << QString::fromLatin1(desktopEntry) << properties;
    bus.send(signal);
}

QString badge() {
    return state().badge;
}

void setAccessibleRole(QWidget *widget, QAccessible::Role role) {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleWithRole);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(roleProperty, int(role));
}

void announce(QWidget *alert) {
    QAccessibleEvent shown(alert, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

bool reducedMotion() {
    return state().reducedMotion.value_or(false);
}

void setReducedMotion(std::optional<bool> value) {
    state().reducedMotion = value;
}

void setRevealHandler(std::function<bool(const QString &)> handler) {
    state().reveal = std::move(handler);
}

void setBeepHandler(std::function<void()> handler) {
    state().beep = std::move(handler);
}

} // namespace tamberlode::Desktop
