#include "TamberlodeApp/shell/SingleInstance.h"

#include "Platform/Identity.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <memory>

namespace tamberlode {

namespace {

// A hand-over is a JSON array of file URLs; more than this is not a launch.
constexpr qint64 maxMessage = 1 << 20;
constexpr int connectMs = 1000;
constexpr int writeMs = 5000;

} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject *parent)
    : QObject(parent), m_socketPath(std::move(socketPath)) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection())
            receive(socket);
    });
}

QString SingleInstance::defaultSocketPath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(folder).filePath(Identity::applicationId() + QStringLiteral(".socket"));
}

SingleInstance::Role SingleInstance::start(const QList<QUrl> &files) {
    // Two launches at once must not both find no server and remove each
    // other's socket: they take turns.
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    lock.tryLock(writeMs);
    if (handOver(files))
        return Role::handedOver;
    QLocalServer::removeServer(m_socketPath);
    if (!m_server.listen(m_socketPath))
        qWarning("Cannot listen on %s: %s", qPrintable(m_socketPath),
                 qPrintable(m_server.errorString()));
    return Role::primary;
}

bool SingleInstance::handOver(const QList<QUrl> &files) {
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(connectMs))
        return false;
    QJsonArray urls;
    for (const QUrl &url : files)
        urls.append(url.toString(QUrl::FullyEncoded));
    socket.write(QJsonDocument(urls).toJson(QJsonDocument::Compact));
    socket.disconnectFromServer(); // writes what is pending first
    return socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(writeMs);
}

void SingleInstance::receive(QLocalSocket *socket) {
    socket->setParent(this);
    auto message = std::make_shared<QByteArray>();
    auto take = [socket, message] {
        message->append(socket->readAll());
        if (message->size() > maxMessage) {
            message->clear();
            socket->abort();
        }
    };
    connect(socket, &QLocalSocket::readyRead, socket, take);
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, message, take] {
        take();
        socket->deleteLater();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(*message, &error);
        if (error.error != QJsonParseError::NoError || !document.isArray())
            return;
        QList<QUrl> files;
        for (const QJsonValue &value : document.array()) {
            const QUrl url(value.toString(), QUrl::StrictMode);
            if (url.isLocalFile())
                files.append(url);
        }
        emit filesHandedOver(files);
    });
}

} // namespace tamberlode
