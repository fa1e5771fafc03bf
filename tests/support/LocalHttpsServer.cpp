/*
 * Answers HTTPS requests on the loopback address with whatever the test's handler returns, and
 * records each request first. listen() must succeed before url() is of use: it makes the process's
 * certificate on first need, adds it to the default TLS configuration and opens a port. After the
 * handshake a connection goes to serve(), which collects bytes up to the blank line, calls the
 * handler and writes the answer. It all runs on the event loop, so a test has to keep that loop
 * turning while it waits.
 */
#include "tests/support/LocalHttpsServer.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTemporaryDir>

namespace tamberlode::testing {

namespace {

struct Identity {
    QSslCertificate certificate;
    QSslKey key;
    QString error;
};

Identity makeIdentity() {
    Identity made;
    QTemporaryDir dir;
    QProcess openssl;
    // The certificate names the address as an IP alternative name because clients check the host
    // of the URL against it.
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                   "subjectAltName=IP:127.0.0.1", "-keyout", dir.filePath("key.pem"), "-out",
                   dir.filePath("cert.pem")});
    // Also true when openssl can't be started or takes longer than 30 seconds.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        made.error = QStringLiteral("openssl failed: ") + openssl.errorString() +
                     QString::fromLocal8Bit(openssl.readAllStandardError());
        return made;
    }
    QFile cert(dir.filePath("cert.pem"));
    QFile key(dir.filePath("key.pem"));
    if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) {
        made.error = QStringLiteral("openssl wrote no certificate");
        return made;
    }
    made.certificate = QSslCertificate(&cert);
    made.key = QSslKey(&key, QSsl::Ec);
    // The certificate is self-signed, so clients accept it only if it is itself among the
    // authorities. Both files are read by now, as the temporary directory goes when this function
    // returns.
    QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
    trusted.addCaCertificate(made.certificate);
    QSslConfiguration::setDefaultConfiguration(trusted);
    return made;
}

const Identity &identity() {
    // Made on the first call and kept, including a failure, which later calls report without
    // running openssl again.
    static const Identity made = makeIdentity();
    return made;
}

QByteArray reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

} // namespace

std::optional<QByteArray> HttpRequest::header(QByteArrayView name) const {
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

LocalHttpsServer::LocalHttpsServer(Handler handler, QObject *parent)
    : QObject(parent), handler_(std::move(handler)) {
    connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
        // Several connections may be queued by the time the signal is handled, so the queue is
        // emptied.
        while (auto *socket = qobject_cast<QSslSocket *>(server_.nextPendingConnection()))
            serve(socket);
    });
    // Counted when the handshake starts, so a client that then refuses the certificate is included
    // though serve() never sees it.
    connect(&server_, &QSslServer::startedEncryptionHandshake, this, [this] { ++connections_; });
}

bool LocalHttpsServer::listen() {
    const Identity &id = identity();
    if (!id.error.isEmpty()) {
        error_ = id.error;
        return false;
    }
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(id.certificate);
    config.setPrivateKey(id.key);
    server_.setSslConfiguration(config);
    // No port is given, so the system picks a free one and servers can run side by side.
    if (!server_.listen(QHostAddress::LocalHost)) {
        error_ = server_.errorString();
        return false;
    }
    return true;
}

QUrl LocalHttpsServer::url(const QString &path) const {
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
}

void LocalHttpsServer::serve(QSslSocket *socket) {
    socket->setParent(this);
    // Shared because the lambda is copied into the connection below and also called directly; both
    // must add to the same bytes.
    auto buffer = std::make_shared<QByteArray>();
    auto read = [this, socket, buffer] {
        buffer->append(socket->readAll());
        // Headers may arrive in pieces; until the blank line is there, the bytes stay in the
        // buffer for the next call.
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        buffer->clear();
        // Splitting at the newline leaves a carriage return on each line, which trimmed() removes.
        // value() gives an empty field where a part is missing.
        const QList<QByteArray> line = lines.first().trimmed().split(' ');
        HttpRequest request{line.value(0), line.value(1), {}};
        for (const QByteArray &header : lines.mid(1)) {
            const qsizetype colon = header.indexOf(':');
            request.headers.append({header.left(colon), header.mid(colon + 1).trimmed()});
        }
        // Recorded before the handler decides, so requests left without an answer are in the list
        // too.
        requests_.append(request);
        const HttpResponse response = handler_(request);
        if (!response.answers)
            return;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                         reason(response.status) + "\r\nConnection: close\r\n";
        for (const auto &[name, value] : response.headers)
            out += name + ": " + value + "\r\n";
        const bool lengthGiven =
            std::any_of(response.headers.begin(), response.headers.end(), [](const auto &header) {
                return header.first.compare("Content-Length", Qt::CaseInsensitive) == 0;
            });
        // A 204 answer may not carry a length. A HEAD answer states the length of the body it
        // leaves out.
        if (response.status != 204 && !lengthGiven)
            out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        out += "\r\n";
        if (request.method != "HEAD")
            out += response.body;
        socket->write(out);
        // Closes only after the pending bytes are written, so the answer isn't cut short.
        if (!response.keepsOpen)
            socket->disconnectFromHost();
    };
    connect(socket, &QSslSocket::readyRead, this, read);
    // Deletion is deferred because the signal can come from within `read`, which is still using
    // the socket.
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    // Data that came before the connection above was made gives no new readyRead, so it is handled
    // here.
    if (socket->bytesAvailable() > 0)
        read();
}

} // namespace tamberlode::testing
