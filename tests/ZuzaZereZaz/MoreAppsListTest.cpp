/*
 * Checks how a MoreAppsList fills itself and refreshes. A new list starts from the process's last
 * result if it shares one, else from the cache file, else from the bundled feed, and refresh()
 * then asks the network. The Network helper supplies a loader with a temporary cache folder and a
 * scripted answer, and counts requests. Signals show whether the apps or merely their source
 * changed. Tests wait through the event loop, since answers come from a worker thread.
 */
#include "ZuzaZereZaz/MoreAppsList.h"
#include "ZuzaZereZaz/MoreAppsRefresh.h"
#include "tests/TestRegistry.h"
#include "tests/ZuzaZereZaz/FeedFixtures.h"

#include <QSemaphore>
#include <QtTest>

#include <atomic>

using namespace tamberlode;
using namespace tamberlode::testing;

namespace {

MoreAppsConfig config(bool isDirect = true, bool allowsNetwork = true) {
    return MoreAppsConfig("tamberlode", std::nullopt, isDirect,
                          QStringLiteral("example.kestrelwyn.Tamberlode"), allowsNetwork);
}

// Takes sampleApp() and replaces only what the filter looks at, the address and the bundle id.
MoreAppsEntry app(const QString &id, const QString &url,
                  std::optional<QString> bundleId = std::nullopt) {
    MoreAppsEntry entry = sampleApp(id);
    entry.url = url;
    entry.bundleId = std::move(bundleId);
    return entry;
}

QStringList ids(const QList<MoreAppsEntry> &apps) {
    QStringList out;
    for (const MoreAppsEntry &entry : apps)
        out.append(entry.id);
    return out;
}

// A loader over a temporary folder whose network answers, from a worker
// thread, with `answer` and counts its requests.
struct Network {
    // Removed together with this object, so a Network has to outlive the lists that use its cache.
    QTemporaryDir folder;
    // Shared with the request callback, which may still run on a worker when this object is gone;
    // atomic because the test reads it from its own thread.
    std::shared_ptr<std::atomic<int>> requests = std::make_shared<std::atomic<int>>(0);
    std::optional<QByteArray> bundled = feedJson(sampleApps(1));

    // Copies the bundled feed at the time of the call, so a test must change it before asking for
    // a loader. An answer of nullopt acts as a failed request, yet it is counted.
    MoreAppsLoader loader(std::function<std::optional<QByteArray>()> answer) const {
        MoreAppsLoader loader{{{QUrl("https://kestrelwyn.example/feed.json"), 200}},
                              folder.path(),
                              [data = bundled] { return data; },
                              [] { return QDateTime::currentDateTimeUtc(); },
                              [requests = requests, answer](const QNetworkRequest &request)
                                  -> std::optional<MoreAppsResponse> {
                                  ++*requests;
                                  const std::optional<QByteArray> body = answer();
                                  if (!body)
                                      return std::nullopt;
                                  return MoreAppsResponse{request.url(), 200, {}, *body};
                              }};
        return loader;
    }
    MoreAppsLoader offline() const {
        return loader([] { return std::optional<QByteArray>(); });
    }
    // Writes the file the loader reads as its cache. If opening fails, only this helper returns
    // and the test goes on, marked as failed.
    void writeCache(const QByteArray &data) const {
        QFile file(folder.filePath("more-apps.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
};

// Runs the event loop while waiting; simply blocking this thread would keep queued results from
// reaching the list.
void finish(QFuture<void> future) {
    QTRY_VERIFY(future.isFinished());
}

} // namespace

class MoreAppsListTest : public QObject {
    Q_OBJECT

private slots:
    void filter_data() {
        QTest::addColumn<bool>("isDirect");
        QTest::addColumn<QStringList>("shown");
        // The app's own id and its exact bundle id are left out, but bundle ids are compared with
        // case, so "other-case" stays. If the app is not sold directly, only App Store links
        // remain.
        QTest::newRow("sold directly")
            << true << QStringList{"other-case", "no-bundle", "store-app", "site", "shop"};
        QTest::newRow("App Store only") << false << QStringList{"store-app"};
    }
    void filter() {
        QFETCH(bool, isDirect);
        QFETCH(QStringList, shown);
        const QString site = "https://kestrelwyn.example/mac/x";
        const QList<MoreAppsEntry> apps{
            app("tamberlode", site),
            app("same-bundle", site, "example.kestrelwyn.Tamberlode"),
            app("other-case", site, "example.kestrelwyn.tamberlode"),
            app("no-bundle", site),
            app("store-app", "https://apps.apple.com/app/id1", "example.other"),
            app("site", site),
            app("shop", "https://kestrelwyn.payments.example/x"),
        };
        QCOMPARE(ids(MoreAppsList::filtered(apps, config(isDirect))), shown);
    }

    void firstFillFromLocalCopies() {
        Network network;
        network.bundled = feedJson(sampleApps(2));
        // The last argument is false so that a result shared by another test in this process
        // cannot take the place of the files.
        MoreAppsList bundled(config(), network.offline(), false);
        QCOMPARE(bundled.source(), MoreAppsSource::Bundled);
        QCOMPARE(bundled.apps(), sampleApps(2));

        network.writeCache(feedJson(sampleApps(3)));
        MoreAppsList cached(config(), network.offline(), false);
        QCOMPARE(cached.source(), MoreAppsSource::Cache);
        QCOMPARE(cached.apps(), sampleApps(3));

        // A damaged cache is passed over like a missing one, and without a bundled feed the list
        // is left empty.
        network.writeCache("damaged");
        network.bundled.reset();
        MoreAppsList empty(config(), network.offline(), false);
        QCOMPARE(empty.source(), MoreAppsSource::None);
        QVERIFY(empty.apps().isEmpty());
    }

    void noNetworkNoRefresh() {
        Network network;
        MoreAppsList list(config(true, false), network.offline(), false);
        QSignalSpy changed(&list, &MoreAppsList::appsChanged);
        // The future is already finished on return, as there is nothing to wait for when the
        // network is not allowed.
        QVERIFY(list.refresh().isFinished());
        QCOMPARE(network.requests->load(), 0);
        QCOMPARE(list.source(), MoreAppsSource::Bundled);
        QCOMPARE(changed.size(), 0);
    }

    void failedRefreshChangesNothing() {
        Network network;
        MoreAppsList list(config(), network.offline(), false);
        QSignalSpy changed(&list, &MoreAppsList::appsChanged);
        QSignalSpy sourceChanged(&list, &MoreAppsList::sourceChanged);
        finish(list.refresh());
        // The request was made and failed. The bundled apps and their source stay, and neither
        // signal is sent.
        QCOMPARE(network.requests->load(), 1);
        QCOMPARE(list.source(), MoreAppsSource::Bundled);
        QCOMPARE(changed.size() + sourceChanged.size(), 0);
    }

    void sameFeedDoesNotRedraw() {
        Network network;
        // The network answers with the same single app that is bundled, so the source moves to
        // Network while appsChanged stays silent.
        MoreAppsList list(config(), network.loader([] { return feedJson(sampleApps(1)); }), false);
        QSignalSpy changed(&list, &MoreAppsList::appsChanged);
        QSignalSpy sourceChanged(&list, &MoreAppsList::sourceChanged);
        finish(list.refresh());
        QCOMPARE(list.source(), MoreAppsSource::Network);
        QCOMPARE(sourceChanged.size(), 1);
        QCOMPARE(changed.size(), 0);
    }

    void oneFetchServesEveryList() {
        Network network;
        const MoreAppsLoader loader = network.loader([] { return feedJson(sampleApps(4)); });
        MoreAppsList window(config(), loader, true);
        MoreAppsList settings(config(), loader, true);
        const QFuture<void> first = window.refresh();
        // Called while the first refresh may still be running. It must join that fetch, which is
        // why the count below is 1 and both lists get the four apps.
        const QFuture<void> second = settings.refresh();
        finish(first);
        finish(second);
        QCOMPARE(network.requests->load(), 1);
        QCOMPARE(window.apps(), sampleApps(4));
        QCOMPARE(settings.apps(), sampleApps(4));
        QCOMPARE(settings.source(), MoreAppsSource::Network);

        // The next list starts from the result, as the cache's content, and
        // reads no file; one without the shared result reads the cache again.
        QFile::remove(network.folder.filePath("more-apps.json"));
        MoreAppsList later(config(), loader, true);
        QCOMPARE(later.apps(), sampleApps(4));
        QCOMPARE(later.source(), MoreAppsSource::Cache);
        // With false it does not see the shared result, and as the cache file is gone it falls
        // back to the bundled feed.
        MoreAppsList own(config(), loader, false);
        QCOMPARE(own.source(), MoreAppsSource::Bundled);
    }

    // A list that goes away while its refresh runs is never called back; the
    // result still becomes the process's last one.
    void listGoneBeforeTheResult() {
        Network network;
        // Holds the worker back until the list is deleted. It is shared because the worker's
        // callback may use it after this function has let go of it.
        auto gate = std::make_shared<QSemaphore>();
        const MoreAppsLoader loader = network.loader([gate] {
            gate->acquire();
            return std::optional(feedJson(sampleApps(5)));
        });
        auto *list = new MoreAppsList(config(), loader, true);
        const QFuture<void> refresh = list->refresh();
        // Must come before the release, or the result could arrive while the list still exists.
        delete list;
        gate->release();
        QTRY_VERIFY(refresh.isFinished());
        // Deleting the list cancels its future, so the caller can tell this from a completed
        // refresh.
        QVERIFY(refresh.isCanceled());
        // Waited for separately, because the cancelled future says nothing about whether the fetch
        // itself has ended.
        QTRY_VERIFY(MoreAppsRefresh::lastResult(loader.cacheKey()).has_value());
        QCOMPARE(MoreAppsRefresh::lastResult(loader.cacheKey())->feed.apps, sampleApps(5));
    }
};

TAMBERLODE_TEST(MoreAppsListTest)
#include "MoreAppsListTest.moc"
