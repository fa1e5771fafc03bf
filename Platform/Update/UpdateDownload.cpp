/*
 * Streams an update's file to disk while hashing it, and gives it its final name only when
 * everything matches. start() opens a QSaveFile, which writes to a temporary file, and sends the
 * request; readChunk() takes the bytes as they come, and complete() makes the final checks and
 * commits. Each failure goes through fail(), which clears up with cancel() before it emits
 * failed(). A null reply_ means that no transfer is running. One object serves one download, as
 * the hash and byte count are not reset.
 */
#include "Platform/Update/UpdateDownload.h"

#include "Platform/Update/UpdateFeed.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace tamberlode {

namespace {

// The name the download is saved under.
QString fileName(const UpdateItem &item) {
    // The last part of the decoded path, so an encoded slash cannot climb out
    // of the folder; any character but ASCII letters, digits and ". - _ +"
    // becomes "_", so no line break, control or reordering mark reaches the
    // name shown to the user.
    QString name = item.downloadUrl.fileName();
    for (QChar &c : name) {
        const bool safe = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                          (c >= u'0' && c <= u'9') || QStringView(u".-_+").contains(c);
        if (!safe)
            c = u'_';
    }
    // A hidden or empty name would vanish from the folder the user is shown.
    if (name.isEmpty() || name.startsWith(u'.'))
        name = QCoreApplication::applicationName() + u'-' + item.version;
    return name;
}

} // namespace

UpdateDownload::UpdateDownload(QNetworkAccessManager *network, UpdateItem item, QString folder,
                               int transferTimeoutMs, QObject *parent)
    : QObject(parent), network_(network), item_(std::move(item)), folder_(std::move(folder)),
      timeoutMs_(transferTimeoutMs) {}

UpdateDownload::~UpdateDownload() {
    cancel();
}

// Counts up from 2 until a name is unused, keeping the last suffix in place: if "app.tar.gz"
// exists, "app.tar (2).gz" is tried, then "app.tar (3).gz". A name without a suffix, such as
// "tool", becomes "tool (2)".
QString UpdateDownload::freePath(const QString &folder, const QString &name) {
    const QDir dir(folder);
    QString path = dir.filePath(name);
    const QFileInfo info(name);
    for (int n = 2; QFileInfo::exists(path); ++n) {
        const QString numbered = info.suffix().isEmpty()
                                     ? QStringLiteral("%1 (%2)").arg(name).arg(n)
                                     : QStringLiteral("%1 (%2).%3")
                                           .arg(info.completeBaseName())
                                           .arg(n)
                                           .arg(info.suffix());
        path = dir.filePath(numbered);
    }
    return path;
}

void UpdateDownload::start() {
    if (!UpdateFeed::isHttps(item_.downloadUrl))
        return fail(UpdateError::Kind::insecure, item_.downloadUrl.toDisplayString());
    const QString name = fileName(item_);
    if (!QDir().mkpath(folder_))
        return fail(UpdateError::Kind::download, QStringLiteral("cannot make ") + folder_);
    file_.setFileName(freePath(folder_, name));
    if (!file_.open(QIODevice::WriteOnly))
        return fail(UpdateError::Kind::download, file_.errorString());

    QNetworkRequest request(item_.downloadUrl);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(timeoutMs_);
    reply_ = network_->get(request);
    connect(reply_, &QNetworkReply::readyRead, this, &UpdateDownload::readChunk);
    connect(reply_, &QNetworkReply::finished, this, &UpdateDownload::complete);
    emit expectedLength(item_.length);
}

void UpdateDownload::cancel() {
    if (reply_) {
        // Disconnected before abort(), which emits finished() at once and would otherwise run
        // complete() on a cancelled transfer.
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
        reply_ = nullptr;
    }
    if (file_.isOpen()) {
        file_.cancelWriting();
        file_.commit(); // drops the temporary file
    }
}

void UpdateDownload::readChunk() {
    const QByteArray chunk = reply_->readAll();
    // Tested before writing, so the file cannot outgrow the announced length: with 900 of 1000
    // bytes written, a chunk of 100 passes and one of 101 fails.
    if (written_ + chunk.size() > item_.length)
        return fail(UpdateError::Kind::download, QStringLiteral("more bytes than announced"));
    hash_.addData(chunk);
    if (file_.write(chunk) != chunk.size())
        return fail(UpdateError::Kind::download, file_.errorString());
    written_ += chunk.size();
    // Carries the size of this chunk, not the running total, so a receiver has to add them up.
    emit received(chunk.size());
}

void UpdateDownload::complete() {
    // Takes what is still buffered, so that the length and hash below cover the whole body.
    readChunk();
    if (!reply_)
        return; // readChunk failed
    // Tested before the length, so a broken connection is reported as such and not as a short
    // file.
    if (reply_->error() != QNetworkReply::NoError)
        return fail(UpdateError::Kind::download, reply_->errorString());
    if (written_ != item_.length)
        return fail(UpdateError::Kind::download, QStringLiteral("fewer bytes than announced"));
    if (hash_.result() != item_.sha256)
        return fail(UpdateError::Kind::checksum, QStringLiteral("SHA-256 does not match"));
    reply_->deleteLater();
    reply_ = nullptr;
    // A successful commit() closes the file, so the cancel() in the destructor finds nothing open
    // and leaves the finished file alone.
    if (!file_.commit())
        return fail(UpdateError::Kind::download, file_.errorString());
    emit finished(file_.fileName());
}

void UpdateDownload::fail(UpdateError::Kind kind, const QString &detail) {
    // Comes before the signal, so listeners find the transfer stopped and the temporary file
    // dropped. It also clears reply_, which tells complete() that readChunk() failed.
    cancel();
    emit failed(UpdateError{kind, detail});
}

} // namespace tamberlode
