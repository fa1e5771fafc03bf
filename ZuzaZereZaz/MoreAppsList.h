#pragma once

#include "ZuzaZereZaz/MoreAppsConfig.h"
#include "ZuzaZereZaz/MoreAppsLoader.h"

#include <QFuture>
#include <QObject>

namespace tamberlode {

// The state behind one list of the maker's other apps, on the GUI thread: a
// local copy at once, then whatever a refresh brings from the network.
class MoreAppsList : public QObject {
    Q_OBJECT

public:
    // Fills the list at once, without the network: this process's last
    // result for the loader's cache folder (with `useSharedResult`), else the
    // cache file, else the built-in copy.
    MoreAppsList(MoreAppsConfig config, MoreAppsLoader loader, bool useSharedResult,
                 QObject *parent = nullptr);

    const QList<MoreAppsEntry> &apps() const { return apps_; }
    MoreAppsSource source() const { return source_; }
    const MoreAppsConfig &config() const { return config_; }

    void apply(const MoreAppsFeed &feed, MoreAppsSource source);
    // Loads on a worker thread and applies a fresh feed here; finished once
    // that is done (or at once when the network is not allowed).
    QFuture<void> refresh();

    // The entries this app shows, in feed order.
    static QList<MoreAppsEntry> filtered(const QList<MoreAppsEntry> &apps,
                                         const MoreAppsConfig &config);

signals:
    void appsChanged();
    void sourceChanged();

private:
    MoreAppsConfig config_;
    MoreAppsLoader loader_;
    QList<MoreAppsEntry> apps_;
    MoreAppsSource source_ = MoreAppsSource::None;
};

} // namespace tamberlode
