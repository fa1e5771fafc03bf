#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslServer>
#include <QUrl>

#include <functional>

class QSslSocket;

namespace tamberlode::testing {

// An https server on 127.0.0.1 for tests. Its certificate is made at the
// first start by the `openssl` command and trusted by this process alone.
class LocalHttpsServer : public QObject {
    Q_OBJECT

public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    struct Request {
        QByteArray method;
        QByteArray target; // the path and query asked for
        Headers headers;
        // The first header of that name, in any case; empty when there is none.
        QByteArray header(QByteArrayView name) const;
        bool hasHeader(QByteArrayView name) const;
    };
    // Answers one request through the socket: in full (`reply`), in part, or
    // not at all, as the test needs.
    using Handler = std::function<void(const Request &, QSslSocket *)>;

    explicit LocalHttpsServer(QObject *parent = nullptr);

    // Makes and trusts the certificate, then listens; false when either fails.
    bool start();
    QUrl url(const QString &path) const;
    quint16 port() const { return server_.serverPort(); }
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    const QList<Request> &requests() const { return requests_; }
    // Connections that reached the server, handshake finished or not.
    int connections() const { return connections_; }
    // Connections the client closed while the server kept them open.
    int clientDisconnects() const { return clientDisconnects_; }

    // Writes a whole answer with its length, then closes the connection.
    static void reply(QSslSocket *socket, int status, const Headers &headers,
                      const QByteArray &body);

private:
    void accept();
    void read(QSslSocket *socket);

    QSslServer server_;
    Handler handler_;
    QList<Request> requests_;
    int connections_ = 0;
    int clientDisconnects_ = 0;
};

} // namespace tamberlode::testing
