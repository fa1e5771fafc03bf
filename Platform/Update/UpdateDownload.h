#pragma once

#include "Platform/Update/UpdateItem.h"
#include "Platform/Update/UpdateUserDriver.h"

#include <QCryptographicHash>
#include <QObject>
#include <QPointer>
#include <QSaveFile>

class QNetworkAccessManager;
class QNetworkReply;

namespace tamberlode {

// Downloads an update's file into a folder. The file appears under its final
// name only once its length and SHA-256 match the feed; otherwise nothing is
// left behind. The file is never opened, run or unpacked here.
class UpdateDownload : public QObject {
    Q_OBJECT

public:
    UpdateDownload(QNetworkAccessManager *network, UpdateItem item, QString folder,
                   int transferTimeoutMs, QObject *parent = nullptr);
    ~UpdateDownload() override;

    void start();
    void cancel();

    // A name in `folder` that no file has yet, made from `name`.
    static QString freePath(const QString &folder, const QString &name);

signals:
    void expectedLength(qint64 bytes);
    void received(qint64 bytes);
    void finished(const QString &path);
    void failed(const UpdateError &error);

private:
    void readChunk();
    void complete();
    void fail(UpdateError::Kind kind, const QString &detail);

    QNetworkAccessManager *network_;
    UpdateItem item_;
    QString folder_;
    int timeoutMs_;
    QPointer<QNetworkReply> reply_;
    QSaveFile file_;
    QCryptographicHash hash_{QCryptographicHash::Sha256};
    qint64 written_ = 0;
};

} // namespace tamberlode
