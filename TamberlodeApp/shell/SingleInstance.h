#pragma once

#include <QList>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QUrl>

namespace tamberlode {

// One running application per user: a later launch hands its files to the
// running one over a local socket that only this user can reach, then exits.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // `socketPath` is a full path; defaultSocketPath() outside tests.
    explicit SingleInstance(QString socketPath, QObject *parent = nullptr);

    // In the user's runtime folder, named after the application id.
    static QString defaultSocketPath();

    enum class Role {
        primary,    // this process runs the application and now listens
        handedOver, // a running one took `files`: this process should exit
    };
    // Hands `files` to a running instance, or else becomes the one that runs
    // (a stale socket left by a crash is removed first). When the socket
    // cannot be made this process still runs, alone.
    Role start(const QList<QUrl> &files);

signals:
    // Files handed over by a later launch: local files only, possibly none
    // (a launch without files, which asks for the window).
    void filesHandedOver(const QList<QUrl> &files);

private:
    bool handOver(const QList<QUrl> &files);
    void receive(QLocalSocket *socket);

    QString m_socketPath;
    QLocalServer m_server;
};

} // namespace tamberlode
