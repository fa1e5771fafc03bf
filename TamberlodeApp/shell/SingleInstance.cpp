#include "TamberlodeApp/shell/SingleInstance.h"

#include "Platform/LocalFile.h"
#include "Platform/Texts/Identity.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <memory>

namespace tamberlode {

namespace {

// How often a launch tries a running instance that does not answer.
constexpr int tries = 3;

} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject *parent,
                               std::chrono::milliseconds answerTime)
    : QObject(parent), m_socketPath(std::move(socketPath)), m_answerTime(answerTime) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection())
            receive(socket);
    });
}

QString SingleInstance::defaultSocketPath() {
    // Whoever can write to the socket's folder can take the socket's place and
    // receive every later launch's files, so it is never a shared folder (such
    // as the temporary folder Qt names when the runtime folder is unusable).
    std::optional<QString> folder =
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!LocalFile::isPrivateFolder(*folder))
        folder = LocalFile::privateFolder(
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation),
            QStringLiteral("instance"));
    if (!folder)
        return {};
    return QDir(*folder).filePath(Identity::applicationId() + QStringLiteral(".socket"));
}

SingleInstance::Role SingleInstance::start(const QList<QUrl> &files) {
    if (m_socketPath.isEmpty()) {
        qWarning("Running without a single instance: no folder of this user alone for its "
                 "socket");
        return Role::primary;
    }
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (attempt > 0)
            QThread::msleep(ulong((m_answerTime / 5).count()));
        // Two launches at once must not both find no server and remove each
        // other's socket: they take turns.
        QLockFile lock(m_socketPath + QStringLiteral(".lock"));
        const bool ours = lock.tryLock(int(m_answerTime.count()));
        switch (handOver(files)) {
        case HandOver::done:
            return Role::handedOver;
        case HandOver::nobodyListens:
            // Without the lock another launch is becoming the running one.
            if (!ours)
                break;
            QLocalServer::removeServer(m_socketPath);
            if (!m_server.listen(m_socketPath))
                qWarning("Cannot listen on %s: %s", qPrintable(m_socketPath),
                         qPrintable(m_server.errorString()));
            return Role::primary;
        case HandOver::noAnswer:
            // A live instance, however busy, keeps its socket.
            break;
        }
    }
    return Role::noAnswer;
}

SingleInstance::HandOver SingleInstance::handOver(const QList<QUrl> &files) {
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(int(m_answerTime.count()))) {
        // Only a socket no one listens on (or none at all) is stale; a full
        // queue of connections or a timeout is an instance that is there.
        const QLocalSocket::LocalSocketError error = socket.error();
        return error == QLocalSocket::ServerNotFoundError ||
                       error == QLocalSocket::ConnectionRefusedError
                   ? HandOver::nobodyListens
                   : HandOver::noAnswer;
    }
    // A JSON array of file URLs, ending with the number of files left out
    // when they do not all fit (a launch can be given tens of thousands).
    // Fully encoded URLs need no JSON escapes: each costs its length, two
    // quotes and a comma.
    QJsonArray urls;
    qint64 size = 2 + 20; // the brackets, and room for the number
    for (const QUrl &url : files) {
        const QString text = url.toString(QUrl::FullyEncoded);
        size += text.size() + 3;
        if (size > maxMessage)
            break;
        urls.append(text);
    }
    if (urls.size() < files.size())
        urls.append(qint64(files.size() - urls.size()));
    socket.write(QJsonDocument(urls).toJson(QJsonDocument::Compact));
    socket.disconnectFromServer(); // writes what is pending first
    // Cut off, the message is incomplete and the running instance drops it.
    return socket.state() == QLocalSocket::UnconnectedState ||
                   socket.waitForDisconnected(int(m_answerTime.count()))
               ? HandOver::done
               : HandOver::noAnswer;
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
        const QJsonArray items = document.array();
        QList<QUrl> files;
        for (const QJsonValue &value : items) {
            const QUrl url(value.toString(), QUrl::StrictMode);
            if (url.isLocalFile())
                files.append(url);
        }
        const qint64 left = items.isEmpty() ? 0 : std::max<qint64>(0, items.last().toInteger());
        emit filesHandedOver(files, qsizetype(left));
    });
}

} // namespace tamberlode
