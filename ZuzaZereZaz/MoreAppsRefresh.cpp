/*
 * Runs loads on the global thread pool and gives the result of one load to all who wait for the
 * same folder. The first call for a key starts a worker, and calls made while it runs only join
 * waiting_. A watcher brings the result back to the GUI thread, where finish() stores it before it
 * calls the waiters; both tables stay on that thread and need no lock.
 */
#include "ZuzaZereZaz/MoreAppsRefresh.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

namespace tamberlode {

MoreAppsRefresh::MoreAppsRefresh(QObject *parent) : QObject(parent) {}

MoreAppsRefresh &MoreAppsRefresh::instance() {
    // Lives with the application, so no result arrives after it is gone.
    static QPointer<MoreAppsRefresh> shared;
    if (!shared)
        shared = new MoreAppsRefresh(QCoreApplication::instance());
    return *shared;
}

void MoreAppsRefresh::load(const MoreAppsLoader &loader, QObject *context, Done done) {
    MoreAppsRefresh &self = instance();
    const QString key = loader.cacheKey();
    const bool running = self.waiting_.contains(key);
    self.waiting_[key].append({context, std::move(done)});
    if (running)
        return;
    using Feed = std::optional<MoreAppsFeed>;
    auto promise = std::make_shared<QPromise<Feed>>();
    auto *watcher = new QFutureWatcher<Feed>(&self);
    // Connected before setFuture(), so that the end of a very quick load is not missed.
    connect(watcher, &QFutureWatcherBase::finished, &self, [&self, key, watcher] {
        watcher->deleteLater();
        const QFuture<Feed> future = watcher->future();
        // A promise destroyed unfinished ends its future without a result, and result() must not
        // be called then.
        self.finish(key, future.resultCount() > 0 ? future.result() : std::nullopt);
    });
    promise->start();
    watcher->setFuture(promise->future());
    // The loader is copied into the task, as the caller's may be gone before the worker runs.
    QThreadPool::globalInstance()->start([promise, loader] {
        promise->addResult(loader.load());
        promise->finish();
    });
}

void MoreAppsRefresh::finish(const QString &key, const std::optional<MoreAppsFeed> &feed) {
    // What the load brought is now the content of the cache file.
    if (feed)
        results_.insert(key, {*feed, MoreAppsSource::Cache});
    // take() removes the key before the callbacks run, so one that calls load() again starts a new
    // load instead of joining a finished one.
    for (const Waiter &waiter : waiting_.take(key)) {
        if (waiter.context)
            waiter.done(feed);
    }
}

std::optional<MoreAppsRefresh::Result> MoreAppsRefresh::lastResult(const QString &cacheKey) {
    const MoreAppsRefresh &self = instance();
    const auto it = self.results_.constFind(cacheKey);
    return it == self.results_.cend() ? std::nullopt : std::optional(*it);
}

void MoreAppsRefresh::record(const QString &cacheKey, const MoreAppsFeed &feed,
                             MoreAppsSource source) {
    instance().results_.insert(cacheKey, {feed, source});
}

} // namespace tamberlode
