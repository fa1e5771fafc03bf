#pragma once

#include "ZuzaZereZaz/MoreAppsLoader.h"

#include <QHash>
#include <QObject>
#include <QPointer>

namespace tamberlode {

// The loads of this process and their last results, one per cache folder,
// on the GUI thread. A list that refreshes while a load of its folder runs
// waits for that load instead of starting another.
class MoreAppsRefresh : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(const std::optional<MoreAppsFeed> &)>;
    struct Result {
        MoreAppsFeed feed;
        MoreAppsSource source;
    };

    // Runs `loader.load()` on a worker thread, unless a load of the same
    // folder runs already, and calls `done` with its result on the GUI
    // thread, after recording it; not at all once `context` is gone.
    static void load(const MoreAppsLoader &loader, QObject *context, Done done);

    // By `MoreAppsLoader::cacheKey()`.
    static std::optional<Result> lastResult(const QString &cacheKey);
    static void record(const QString &cacheKey, const MoreAppsFeed &feed, MoreAppsSource source);

private:
    struct Waiter {
        QPointer<QObject> context;
        Done done;
    };

    explicit MoreAppsRefresh(QObject *parent);
    static MoreAppsRefresh &instance();
    void finish(const QString &key, const std::optional<MoreAppsFeed> &feed);

    QHash<QString, QList<Waiter>> waiting_; // a folder is here while its load runs
    QHash<QString, Result> results_;
};

} // namespace tamberlode
