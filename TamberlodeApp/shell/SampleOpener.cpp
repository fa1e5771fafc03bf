#include "TamberlodeApp/shell/SampleOpener.h"

#include "TamberlodeApp/model/AppModel.h"

#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QStandardPaths>
#include <QtConcurrent>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tamberlode::SampleOpener {

const QList<SampleStatement> &openedSamples() {
    static const QList<SampleStatement> samples{SampleStatement::checking, SampleStatement::card,
                                                SampleStatement::scannedPage};
    return samples;
}

std::optional<QString> sampleFolder(const QString &base) {
    if (base.isEmpty() || !QDir().mkpath(base))
        return std::nullopt;
    const QString folder = QDir(base).filePath(QStringLiteral("Tamberlode samples"));
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    // lstat: a link planted in the folder's place is refused, not followed.
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid())
        return std::nullopt;
    // A folder of ours left open to others is closed again.
    if ((info.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return std::nullopt;
    return folder;
}

QList<QUrl> writeSampleStatements(const QList<SampleStatement> &samples, const QString &base) {
    QList<QUrl> written;
    const std::optional<QString> folder = sampleFolder(base);
    if (!folder)
        return written;
    for (SampleStatement sample : samples) {
        const auto result = write(sample, *folder);
        if (const auto *path = std::get_if<QString>(&result))
            written.append(QUrl::fromLocalFile(*path));
    }
    return written;
}

void openSampleStatements(AppModel &model, const QString &base) {
    const QString root =
        base.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) : base;
    // The watcher belongs to the model: a model gone before the drawing ends
    // takes the watcher with it, and nothing is opened.
    auto *watcher = new QFutureWatcher<QList<QUrl>>(&model);
    QObject::connect(watcher, &QFutureWatcherBase::finished, &model, [watcher, &model] {
        watcher->deleteLater();
        model.open(watcher->result());
    });
    watcher->setFuture(
        QtConcurrent::run([root] { return writeSampleStatements(openedSamples(), root); }));
}

} // namespace tamberlode::SampleOpener
