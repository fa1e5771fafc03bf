#pragma once

#include <QList>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>

namespace tamberlode {

// One running application per user: a later launch hands its files to the
// running one over a local socket that only this user can reach, then exits.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // `socketPath` is a full path, or empty to run without a single instance;
    // defaultSocketPath() outside tests. A later launch gives the running one
    // `answerTime` to take its files, a few times over.
    explicit SingleInstance(QString socketPath, QObject *parent = nullptr,
                            std::chrono::milliseconds answerTime = std::chrono::seconds(5));

    // Named after the application id, in a folder that only this user can
    // reach: the runtime folder when it is so, else a folder of our own in the
    // user's cache. Empty when there is neither.
    static QString defaultSocketPath();

    // The most one hand-over may carry; the files that do not fit are counted.
    static constexpr qint64 maxMessage = 1 << 20;

    enum class Role {
        primary,    // this process runs the application and now listens
        handedOver, // a running one took `files`: this process should exit
        noAnswer,   // one runs but took nothing: this process should say so and exit
    };
    // Hands `files` to a running instance, or else becomes the one that runs
    // (a stale socket left by a crash is removed first). A running instance
    // that does not answer, however busy or stuck, keeps its socket. When the
    // socket cannot be made this process still runs, alone.
    Role start(const QList<QUrl> &files);

signals:
    // Files handed over by a later launch: local files only, possibly none
    // (a launch without files, which asks for the window). `left` counts the
    // files given to that launch that did not fit in the hand-over.
    void filesHandedOver(const QList<QUrl> &files, qsizetype left);

private:
    enum class HandOver { done, nobodyListens, noAnswer };
    HandOver handOver(const QList<QUrl> &files);
    void receive(QLocalSocket *socket);

    QString m_socketPath;
    std::chrono::milliseconds m_answerTime;
    QLocalServer m_server;
};

} // namespace tamberlode
