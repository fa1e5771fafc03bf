#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslServer>
#include <QUrl>

#include <functional>
#include <optional>

namespace tamberlode::testing {

struct HttpRequest {
    QByteArray method;
    QByteArray path;
    QList<QPair<QByteArray, QByteArray>> headers;

    // The first header of that name, in any case; absent when there is none.
    std::optional<QByteArray> header(QByteArrayView name) const;
};

struct HttpResponse {
    int status = 200;
    QByteArray body;
    // A "Content-Length" given here stands, so a shorter body leaves the
    // client waiting for the rest.
    QList<QPair<QByteArray, QByteArray>> headers;
    bool answers = true;    // false keeps the connection open and silent
    bool keepsOpen = false; // true keeps it open after the answer
};

// An https server on 127.0.0.1 for network tests. Its certificate is made
// once per process with the `openssl` command and trusted by the process's
// default TLS configuration, so the code under test needs no test switch.
class LocalHttpsServer : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<HttpResponse(const HttpRequest &)>;

    explicit LocalHttpsServer(Handler handler, QObject *parent = nullptr);

    // False, with the reason in error(), when no certificate could be made or
    // no port opened.
    bool listen();
    QString error() const { return error_; }
    QUrl url(const QString &path) const;
    const QList<HttpRequest> &requests() const { return requests_; }
    // Connections that reached the server, whatever became of them.
    int connections() const { return connections_; }

private:
    void serve(QSslSocket *socket);

    Handler handler_;
    QSslServer server_;
    QList<HttpRequest> requests_;
    QString error_;
    int connections_ = 0;
};

} // namespace tamberlode::testing
