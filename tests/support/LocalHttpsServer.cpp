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
};

// One certificate for 127.0.0.1 a process, made by openssl in a folder of
// its own; null when openssl is missing or fails.
const Identity &identity() {
    static const Identity made = [] {
        QTemporaryDir folder;
        const QString key = folder.filePath("key.pem");
        const QString certificate = folder.filePath("cert.pem");
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt",
                                  "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
                                  "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                                  "-keyout", key, "-out", certificate});
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            return Identity{};
        QFile keyFile(key);
        QFile certificateFile(certificate);
        if (!keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly))
            return Identity{};
        return Identity{QSslCertificate(certificateFile.readAll()),
                        QSslKey(keyFile.readAll(), QSsl::Ec)};
    }();
    return made;
}

void trust(const QSslCertificate &certificate) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    if (configuration.caCertificates().contains(certificate))
        return;
    configuration.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

const char *closingProperty = "closingByServer";

} // namespace

QByteArray LocalHttpsServer::Request::header(QByteArrayView name) const {
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool LocalHttpsServer::Request::hasHeader(QByteArrayView name) const {
    return std::any_of(headers.begin(), headers.end(), [&](const auto &pair) {
        return pair.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

LocalHttpsServer::LocalHttpsServer(QObject *parent) : QObject(parent) {
    connect(&server_, &QTcpServer::pendingConnectionAvailable, this, &LocalHttpsServer::accept);
    connect(&server_, &QSslServer::startedEncryptionHandshake, this, [this] { ++connections_; });
}

bool LocalHttpsServer::start() {
    const Identity &made = identity();
    if (made.certificate.isNull() || made.key.isNull())
        return false;
    trust(made.certificate);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(made.certificate);
    configuration.setPrivateKey(made.key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_.setSslConfiguration(configuration);
    return server_.listen(QHostAddress::LocalHost, 0);
}

QUrl LocalHttpsServer::url(const QString &path) const {
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(port()).arg(path));
}

void LocalHttpsServer::accept() {
    while (QTcpSocket *next = server_.nextPendingConnection()) {
        auto *socket = static_cast<QSslSocket *>(next);
        socket->setParent(this);
        connect(socket, &QIODevice::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
            if (!socket->property(closingProperty).toBool())
                ++clientDisconnects_;
            socket->deleteLater();
        });
        read(socket);
    }
}

void LocalHttpsServer::read(QSslSocket *socket) {
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    socket->setProperty("buffer", buffer.mid(end + 4));
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    Request request{requestLine.value(0), requestLine.value(1), {}};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.append({lines[i].left(colon), lines[i].mid(colon + 1).trimmed()});
    }
    requests_.append(request);
    if (handler_)
        handler_(request, socket);
}

void LocalHttpsServer::reply(QSslSocket *socket, int status, const Headers &headers,
                             const QByteArray &body) {
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + " Test\r\n";
    for (const auto &[key, value] : headers)
        answer += key + ": " + value + "\r\n";
    answer += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    answer += "Connection: close\r\n\r\n" + body;
    socket->write(answer);
    socket->setProperty(closingProperty, true);
    socket->disconnectFromHost();
}

} // namespace tamberlode::testing
