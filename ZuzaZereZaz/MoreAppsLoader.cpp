/*
 * Obtains the feed from the network, the cache file or the built-in copy, and decodes it through
 * MoreAppsValidator in each case. load() claims a due check, stores its time, then asks the
 * sources in turn until one gives a valid feed or reports no change. The cache folder holds two
 * files that belong together: the last good body, and a meta file with that body's validators and
 * URL and the time of the last check. A process-wide table of check times, guarded by a lock,
 * backs up the time on disk.
 */
#include "ZuzaZereZaz/MoreAppsLoader.h"

#include "ZuzaZereZaz/MoreAppsJson.h"
#include "ZuzaZereZaz/MoreAppsValidator.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>

namespace tamberlode {

namespace {

const QString feedFile = QStringLiteral("more-apps.json");
const QString metaFile = QStringLiteral("more-apps.meta.json");

// Dates are stored as seconds since the start of 2001, UTC.
const QDateTime &referenceDate() {
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

std::optional<QByteArray> readFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte past the limit is enough to be refused as too large.
    return file.read(MoreAppsValidator::maxFeedBytes + 1);
}

bool writeFile(const QString &directory, const QString &name, const QByteArray &data) {
    if (!QDir().mkpath(directory))
        return false;
    // QSaveFile writes to a temporary file and commit() puts it in place of the old one. A failed
    // open, a short write or a failed commit therefore leaves the previous content intact.
    QSaveFile file(QDir(directory).filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

std::optional<MoreAppsFeed> decoded(const std::optional<QByteArray> &data, qsizetype maxApps) {
    if (!data)
        return std::nullopt;
    auto result = MoreAppsValidator::decode(*data, maxApps);
    if (auto *feed = std::get_if<MoreAppsFeed>(&result))
        return std::move(*feed);
    return std::nullopt;
}

bool isDue(const QDateTime &now, const std::optional<QDateTime> &checkedAt) {
    if (!checkedAt)
        return true;
    // A stored time that lies in the future, as after the clock was set back, gives a negative
    // span and counts as due; otherwise it would block checks until that time came. Else the span
    // must reach the interval: 86,399 seconds are 86,399,000 ms, below 86,400,000, so not due,
    // while 86,400 seconds are.
    const qint64 elapsed = checkedAt->msecsTo(now);
    return elapsed < 0 ||
           elapsed >= std::chrono::milliseconds(MoreAppsLoader::checkInterval).count();
}

// The last check of each cache folder made by this process, so that a folder
// that cannot be written still waits a day between checks.
QMutex checksLock;
// Use the table only with checksLock held, since loads run on worker threads.
QHash<QString, QDateTime> &checks() {
    static QHash<QString, QDateTime> times;
    return times;
}

QString urlText(const QUrl &url) {
    return url.toString(QUrl::FullyEncoded);
}

// A validator goes back to the server as a header value, so whether it came
// in a response or from the cache file, only 1 to 200 printable ASCII
// characters are kept: nothing else can add a line to the request.
std::optional<QString> validator(QStringView value) {
    // all_of is true for an empty text, so emptiness needs its own test below. Carriage return and
    // line feed lie under the lower bound, the space.
    const bool printable = std::all_of(value.begin(), value.end(),
                                       [](QChar c) { return c >= u'\x20' && c <= u'\x7E'; });
    if (value.isEmpty() || value.size() > 200 || !printable)
        return std::nullopt;
    return value.toString();
}

// A stored check time is seconds since the reference date; one that is not
// finite or lies beyond any clock's reach counts as never checked rather than
// overflowing on its way to milliseconds.
std::optional<QDateTime> checkTime(double seconds) {
    constexpr double reach = 1e12; // about 31,700 years either side
    // The negated comparison also refuses NaN, for which every `<=` is false. The largest value
    // let through, 1e12 seconds, is 1e15 ms, far within the 9.2e18 of a qint64.
    if (!(std::abs(seconds) <= reach))
        return std::nullopt;
    return referenceDate().addMSecs(qint64(seconds * 1000));
}

} // namespace

std::optional<MoreAppsLoader::Meta> MoreAppsLoader::Meta::fromJson(const QByteArray &data) {
    const std::optional<QJsonObject> object = MoreAppsJson::object(data);
    if (!object)
        return std::nullopt;
    Meta meta;
    if (!MoreAppsJson::readOptional(*object, QLatin1StringView("etag"), meta.etag) ||
        !MoreAppsJson::readOptional(*object, QLatin1StringView("lastModified"),
                                    meta.lastModified) ||
        !MoreAppsJson::readOptional(*object, QLatin1StringView("url"), meta.url))
        return std::nullopt;
    // Milder than a wrong type: an unfit validator is dropped and the rest of the meta is kept.
    // The url needs no such test, as it is only compared with the sources' URLs and not sent.
    for (std::optional<QString> *stored : {&meta.etag, &meta.lastModified}) {
        if (*stored)
            *stored = validator(**stored);
    }
    // A missing or null time stays absent, which makes a check due; another type makes the meta
    // unreadable.
    const QJsonValue checkedAt = object->value(QLatin1StringView("checkedAt"));
    if (checkedAt.isDouble())
        meta.checkedAt = checkTime(checkedAt.toDouble());
    else if (!checkedAt.isUndefined() && !checkedAt.isNull())
        return std::nullopt;
    return meta;
}

QByteArray MoreAppsLoader::Meta::toJson() const {
    QJsonObject object;
    MoreAppsJson::writeOptional(object, QLatin1StringView("etag"), etag);
    MoreAppsJson::writeOptional(object, QLatin1StringView("lastModified"), lastModified);
    // Dividing by 1000.0 keeps the fraction: 1,500 ms after the reference date is written as 1.5,
    // and checkTime() turns that back into 1,500 ms.
    if (checkedAt)
        object.insert(QLatin1StringView("checkedAt"), referenceDate().msecsTo(*checkedAt) / 1000.0);
    MoreAppsJson::writeOptional(object, QLatin1StringView("url"), url);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString MoreAppsLoader::defaultCacheDirectory() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    QString app = QGuiApplication::desktopFileName();
    if (app.isEmpty())
        app = QStringLiteral("ZuzaZereZaz");
    return QDir(base).filePath(app + QStringLiteral("/MoreApps"));
}

std::optional<QByteArray> MoreAppsLoader::bundledFeedData() {
    return readFile(QStringLiteral(":/ZuzaZereZaz/more-apps.json"));
}

MoreAppsLoader MoreAppsLoader::standard() {
    // The values are matched to the struct's fields by position, so a reordered or inserted field
    // has to be followed here.
    return {MoreAppsFeedSource::defaults(), defaultCacheDirectory(), bundledFeedData,
            [] { return QDateTime::currentDateTimeUtc(); }, MoreAppsNetwork::transport()};
}

QString MoreAppsLoader::cacheKey() const {
    // A relative path is resolved against the working directory, then "." and ".." are removed, so
    // "/a/../b" and "/b" give the same key. Symbolic links are not resolved.
    return QDir::cleanPath(QDir(cacheDirectory).absolutePath());
}

QUrl MoreAppsLoader::primaryURL() const {
    return feeds.isEmpty() ? MoreAppsFeedSource::defaultURL() : feeds.first().url;
}

std::optional<MoreAppsFeed> MoreAppsLoader::cachedFeed() const {
    // The general limit on apps applies here, not the limit of the source the file came from,
    // which fetch() used.
    return decoded(readFile(QDir(cacheDirectory).filePath(feedFile)), MoreAppsValidator::maxApps);
}

std::optional<MoreAppsFeed> MoreAppsLoader::bundledFeed() const {
    return decoded(bundled ? bundled() : std::nullopt, MoreAppsValidator::maxApps);
}

std::pair<std::optional<MoreAppsFeed>, MoreAppsSource> MoreAppsLoader::localFeed() const {
    if (std::optional<MoreAppsFeed> feed = cachedFeed())
        return {feed, MoreAppsSource::Cache};
    if (std::optional<MoreAppsFeed> feed = bundledFeed())
        return {feed, MoreAppsSource::Bundled};
    return {std::nullopt, MoreAppsSource::None};
}

std::optional<MoreAppsLoader::Meta> MoreAppsLoader::storedMeta() const {
    const std::optional<QByteArray> data = readFile(QDir(cacheDirectory).filePath(metaFile));
    return data ? Meta::fromJson(*data) : std::nullopt;
}

void MoreAppsLoader::saveMeta(const Meta &meta) const {
    writeFile(cacheDirectory, metaFile, meta.toJson());
}

bool MoreAppsLoader::isCheckDue() const {
    return checkDue(now(), false);
}

// The time on disk and the time in memory must both allow the check. The file is read before the
// lock is taken, so slow storage does not hold up other threads; look-up and claim share one lock,
// so no other thread gets in between them.
bool MoreAppsLoader::checkDue(const QDateTime &at, bool claim) const {
    const std::optional<Meta> meta = storedMeta();
    QMutexLocker locker(&checksLock);
    const QString key = cacheKey();
    const auto remembered = checks().constFind(key);
    const bool due = isDue(at, meta ? meta->checkedAt : std::nullopt) &&
                     (remembered == checks().cend() || isDue(at, *remembered));
    if (due && claim)
        checks().insert(key, at);
    return due;
}

std::optional<MoreAppsFeed> MoreAppsLoader::load() const {
    const QDateTime at = now();
    if (!checkDue(at, true))
        return std::nullopt;
    Meta meta = storedMeta().value_or(Meta{});
    // Saved before any request, so a check that fails, or a process that ends midway, still waits
    // out the interval. The old validators and URL are kept, because the cached body is still
    // theirs.
    meta.checkedAt = at;
    saveMeta(meta);
    // A 304 carries no body, so asking conditionally makes sense only while the cached feed can
    // still be decoded.
    const bool cacheUsable = cachedFeed().has_value();
    for (const MoreAppsFeedSource &source : feeds) {
        // Validators mean something only to the URL that issued them, so another source is asked
        // without them.
        const bool conditional = cacheUsable && meta.url == urlText(source.url);
        Fetched fetched = fetch(source, meta, conditional);
        // Ends the round as a success without news: the cached feed is current, and later sources
        // are not asked.
        if (fetched.outcome == Outcome::NotModified)
            return std::nullopt;
        if (fetched.outcome == Outcome::Failed)
            continue;
        // The body goes first and its validators follow only once it is stored. The other way
        // round, a failed write would leave new validators beside an old body, and later 304
        // answers would keep that body in use. The fresh feed is returned even when it could not
        // be cached.
        if (writeFile(cacheDirectory, feedFile, fetched.response.body)) {
            meta.etag = headerValue("ETag", fetched.response);
            meta.lastModified = headerValue("Last-Modified", fetched.response);
            meta.url = urlText(source.url);
            saveMeta(meta);
        }
        return std::move(fetched.feed);
    }
    return std::nullopt;
}

MoreAppsLoader::Fetched MoreAppsLoader::fetch(const MoreAppsFeedSource &source, const Meta &meta,
                                              bool conditional) const {
    QNetworkRequest request(source.url);
    request.setRawHeader("Accept", "application/json");
    if (conditional && meta.etag)
        request.setRawHeader("If-None-Match", meta.etag->toLatin1());
    if (conditional && meta.lastModified)
        request.setRawHeader("If-Modified-Since", meta.lastModified->toLatin1());
    std::optional<MoreAppsResponse> response = transport(request);
    // An empty Fetched has the default outcome, Failed, which sends load() on to the next source.
    if (!response || response->status == 0)
        return {};
    // An answer from another origin than the one asked, as after a redirect, counts as failed. An
    // empty response URL skips this test.
    if (!response->url.isEmpty() && !MoreAppsNetwork::isSameOrigin(source.url, response->url))
        return {};
    // Without a usable cached body a 304 offers nothing to fall back on, so it fails this source
    // and the next one is tried.
    if (response->status == 304)
        return {conditional ? Outcome::NotModified : Outcome::Failed, std::nullopt, {}};
    if (response->status != 200)
        return {};
    std::optional<MoreAppsFeed> feed = decoded(response->body, source.maxApps);
    if (!feed)
        return {};
    return {Outcome::Fresh, std::move(feed), *std::move(response)};
}

std::optional<QString> MoreAppsLoader::headerValue(QByteArrayView name,
                                                   const MoreAppsResponse &response) {
    // The first header of that name decides; if its value is unfit, a later one is not tried.
    for (const auto &[key, value] : response.headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return validator(QString::fromLatin1(value));
    }
    return std::nullopt;
}

} // namespace tamberlode
