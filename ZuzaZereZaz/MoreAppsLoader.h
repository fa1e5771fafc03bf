#pragma once

#include "ZuzaZereZaz/MoreAppsFeed.h"
#include "ZuzaZereZaz/MoreAppsFeedSource.h"
#include "ZuzaZereZaz/MoreAppsSource.h"
#include "ZuzaZereZaz/MoreAppsTransport.h"

#include <QDateTime>

#include <chrono>

namespace tamberlode {

// Gets the more-apps feed: from the maker's site at most once a day with a
// conditional GET, from the cache of the last good answer, or from the
// built-in copy. Everything read is validated first; no failure is shown.
// A value: copies are handed to a worker thread, and `load()` blocks.
struct MoreAppsLoader {
    // What the cache folder remembers about the last check.
    struct Meta {
        std::optional<QString> etag;
        std::optional<QString> lastModified;
        std::optional<QDateTime> checkedAt;
        std::optional<QString> url; // the feed whose answer is in the cache

        friend bool operator==(const Meta &, const Meta &) = default;

        // Absent when the data is not JSON of this form.
        static std::optional<Meta> fromJson(const QByteArray &data);
        QByteArray toJson() const;
    };

    QList<MoreAppsFeedSource> feeds; // tried in order
    QString cacheDirectory;
    std::function<std::optional<QByteArray>()> bundled;
    std::function<QDateTime()> now;
    MoreAppsTransport transport;

    static constexpr std::chrono::seconds checkInterval{86400};

    // The user's cache folder, then the application's id (or "ZuzaZereZaz"),
    // then "MoreApps". Not created here.
    static QString defaultCacheDirectory();
    static std::optional<QByteArray> bundledFeedData();
    // The default sources, folder, built-in copy, system clock and network.
    static MoreAppsLoader standard();

    // The cache folder as one key, however its path was written.
    QString cacheKey() const;
    QUrl primaryURL() const;
    std::optional<MoreAppsFeed> cachedFeed() const;
    std::optional<MoreAppsFeed> bundledFeed() const;
    std::pair<std::optional<MoreAppsFeed>, MoreAppsSource> localFeed() const;
    bool isCheckDue() const;
    // At most one network check (which may ask every source in turn); the
    // fresh feed it brought, or nothing. Blocks while the transport runs.
    std::optional<MoreAppsFeed> load() const;

    // A response header, kept only when it is 1 to 200 printable ASCII
    // characters.
    static std::optional<QString> headerValue(QByteArrayView name,
                                              const MoreAppsResponse &response);

private:
    enum class Outcome { Fresh, NotModified, Failed };
    struct Fetched {
        Outcome outcome = Outcome::Failed;
        std::optional<MoreAppsFeed> feed;
        MoreAppsResponse response;
    };

    Fetched fetch(const MoreAppsFeedSource &source, const Meta &meta, bool conditional) const;
    std::optional<Meta> storedMeta() const;
    void saveMeta(const Meta &meta) const;
    // Whether a check is due at `at`; with `claim`, a due check is taken, so
    // that no other load of this folder in this process starts one too.
    bool checkDue(const QDateTime &at, bool claim) const;
};

} // namespace tamberlode
