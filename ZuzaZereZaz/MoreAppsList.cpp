/*
 * Turns a feed into the entries one app should show and tells listeners only when that state
 * changes. The constructor fills it from a remembered result or from the loader's local feed, and
 * refresh() later replaces it with network data. Both go through apply(), which filters before it
 * compares.
 */
#include "ZuzaZereZaz/MoreAppsList.h"

#include "ZuzaZereZaz/MoreAppsRefresh.h"

#include <QPromise>

namespace tamberlode {

MoreAppsList::MoreAppsList(MoreAppsConfig config, MoreAppsLoader loader, bool useSharedResult,
                           QObject *parent)
    : QObject(parent), config_(std::move(config)), loader_(std::move(loader)) {
    if (useSharedResult) {
        if (const auto last = MoreAppsRefresh::lastResult(loader_.cacheKey())) {
            apply(last->feed, last->source);
            return;
        }
    }
    const auto [feed, source] = loader_.localFeed();
    if (!feed)
        return;
    apply(*feed, source);
    if (useSharedResult)
        MoreAppsRefresh::record(loader_.cacheKey(), *feed, source);
}

void MoreAppsList::apply(const MoreAppsFeed &feed, MoreAppsSource source) {
    QList<MoreAppsEntry> apps = filtered(feed.apps, config_);
    // Compared after filtering, so a feed that differs only in hidden entries emits nothing and
    // rebuilds no rows.
    if (apps != apps_) {
        apps_ = std::move(apps);
        emit appsChanged();
    }
    if (source != source_) {
        source_ = source;
        emit sourceChanged();
    }
}

QFuture<void> MoreAppsList::refresh() {
    if (!config_.allowsNetwork)
        return QtFuture::makeReadyFuture();
    // Shared by the callback; a list gone before the result cancels it.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    MoreAppsRefresh::load(loader_, this, [this, promise](const std::optional<MoreAppsFeed> &feed) {
        // A check that was not due, failed or found nothing new brings no feed; the list stays as
        // it is and the future still finishes.
        if (feed)
            apply(*feed, MoreAppsSource::Network);
        promise->finish();
    });
    return promise->future();
}

QList<MoreAppsEntry> MoreAppsList::filtered(const QList<MoreAppsEntry> &apps,
                                            const MoreAppsConfig &config) {
    QList<MoreAppsEntry> shown;
    for (const MoreAppsEntry &entry : apps) {
        if (entry.id == config.thisApp)
            continue;
        // Presence is tested first, so a config without a bundleID hides nothing here.
        if (config.bundleID && entry.bundleId == config.bundleID)
            continue;
        if (config.isDirect || entry.isAppStoreLink())
            shown.append(entry);
    }
    return shown;
}

} // namespace tamberlode
