/*
 * Draws the sample statements on a worker thread and hands the resulting file URLs to the model on
 * its own thread. The private folder comes first: without it nothing is drawn and the list is
 * empty.
 */
#include "TamberlodeApp/shell/SampleOpener.h"

#include "Platform/HandedOver.h"
#include "Platform/LocalFile.h"
#include "TamberlodeApp/model/AppModel.h"

#include <QFutureWatcher>
#include <QStandardPaths>
#include <QtConcurrent>

namespace tamberlode::SampleOpener {

const QList<SampleStatement> &openedSamples() {
    static const QList<SampleStatement> samples{SampleStatement::checking, SampleStatement::card,
                                                SampleStatement::scannedPage};
    return samples;
}

std::optional<QString> sampleFolder(const QString &base) {
    return LocalFile::privateFolder(base, QStringLiteral("Tamberlode samples"));
}

QList<QUrl> writeSampleStatements(const QList<SampleStatement> &samples, const QString &base) {
    QList<QUrl> written;
    const std::optional<QString> folder = sampleFolder(base);
    if (!folder)
        return written;
    for (SampleStatement sample : samples) {
        const auto result = write(sample, *folder);
        // The result holds a path when the write succeeded; any other alternative skips this
        // sample and the loop goes on.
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
    // Connected before the future is set, so a quick finish isn't missed. The watcher is deleted
    // later because it is still emitting this signal.
    QObject::connect(watcher, &QFutureWatcherBase::finished, &model, [watcher, &model] {
        watcher->deleteLater();
        model.open(watcher->result());
    });
    // The root is captured by value, so the worker doesn't depend on the caller's `base`, which
    // may be gone by then.
    watcher->setFuture(QtConcurrent::run(
        HandedOver([root] { return writeSampleStatements(openedSamples(), root); })));
}

} // namespace tamberlode::SampleOpener
