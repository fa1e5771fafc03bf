/*
 * Checks the feed loader's rules: when a check is due, which headers a request carries, which
 * answers are accepted, when the second feed is asked, and what ends up in the cache file and the
 * meta file beside it. A Bench gives the loader its own folder, a clock that stands still until a
 * test moves it, and a transport that hands out queued answers and records the requests. A test
 * writes files or queues answers, calls load, then reads back the requests and the files. The
 * current feed is asked first, and the older one only if that gives nothing usable.
 */
#include "ZuzaZereZaz/MoreAppsLoader.h"
#include "ZuzaZereZaz/MoreAppsValidator.h"
#include "tests/TestRegistry.h"
#include "tests/ZuzaZereZaz/FeedFixtures.h"

#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::testing;

namespace {

// The moment at which a bench's clock begins, so expected times are written as start plus or minus
// seconds. UTC keeps them independent of the machine's time zone.
const QDateTime start(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC);

// The arguments are in another order than the response's fields, which are url, status, headers,
// body. The default empty url is accepted as an answer from the feed itself, as freshAnswer shows.
MoreAppsResponse answer(int status, const QByteArray &body = {},
                        QList<QPair<QByteArray, QByteArray>> headers = {}, QUrl url = {}) {
    return {std::move(url), status, std::move(headers), body};
}

// A loader over a temporary folder, a clock the test moves and a transport
// that answers from a script and records what it was asked.
struct Bench {
    QTemporaryDir folder;
    // Clock, record and script are shared pointers so that the bench and the loader's lambdas work
    // on the same objects, also after the loader is copied.
    std::shared_ptr<QDateTime> clock = std::make_shared<QDateTime>(start);
    std::shared_ptr<QList<QNetworkRequest>> asked = std::make_shared<QList<QNetworkRequest>>();
    std::shared_ptr<QList<std::optional<MoreAppsResponse>>> script =
        std::make_shared<QList<std::optional<MoreAppsResponse>>>();
    MoreAppsLoader loader;

    Bench() {
        // The fields in order are feeds, cache folder, bundled data, clock and transport.
        loader = {MoreAppsFeedSource::defaults(), folder.path(),
                  [] { return std::optional(feedJson(sampleApps(1))); }, [c = clock] { return *c; },
                  [asked = asked, script = script](const QNetworkRequest &request) {
                      asked->append(request);
                      // An empty script acts as a failed request, just like a queued nullopt. A
                      // test that queues nothing therefore sees both feeds asked and both fail.
                      return script->isEmpty() ? std::nullopt : script->takeFirst();
                  }};
    }

    QString path(const QString &name) const { return folder.filePath(name); }
    // A missing file reads as an empty array, which olderFeedKeepsItsLimit uses to show that
    // nothing was cached.
    QByteArray read(const QString &name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A failed QVERIFY returns from this helper only: the test is marked as failed but its caller
    // goes on. The file is flushed and closed on leaving, so the loader sees all the bytes.
    void write(const QString &name, const QByteArray &data) const {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    void writeMeta(const MoreAppsLoader::Meta &meta) const {
        write("more-apps.meta.json", meta.toJson());
    }
    // Needs a readable meta file, as value() throws on an empty optional.
    MoreAppsLoader::Meta meta() const {
        return MoreAppsLoader::Meta::fromJson(read("more-apps.meta.json")).value();
    }
    // A cache written from the current feed, with both validators stored.
    void cacheFromCurrentFeed(const QByteArray &feed) const {
        // The check time lies two days back, so load finds a check due and goes on to the
        // requests. The URL ties the validators to the feed they came from.
        write("more-apps.json", feed);
        writeMeta({"\"v1\"", "Tue, 15 Dec 2026 08:00:00 GMT", start.addDays(-2),
                   MoreAppsFeedSource::defaultURL().toString(QUrl::FullyEncoded)});
    }
};

// Spelt out here so that sources() compares the built-in addresses with something other than
// themselves.
const QString currentURL = "https://kestrelwyn.example/mac/more-apps-2.json";
const QString legacyURL = "https://kestrelwyn.example/mac/more-apps.json";

} // namespace

class MoreAppsLoaderTest : public QObject {
    Q_OBJECT

private slots:
    void sources() {
        // The position in this list is the order of asking. The two limits are tried further down
        // with 201 apps for the first feed, and 60 and 61 for the second.
        const QList<MoreAppsFeedSource> &defaults = MoreAppsFeedSource::defaults();
        QCOMPARE(defaults.size(), 2);
        QCOMPARE(defaults[0].url.toString(), currentURL);
        QCOMPARE(defaults[0].maxApps, 200);
        QCOMPARE(defaults[1].url.toString(), legacyURL);
        QCOMPARE(defaults[1].maxApps, 60);
    }

    void due_data() {
        QTest::addColumn<QByteArray>("meta");
        QTest::addColumn<bool>("due");
        // A negative argument puts the check in the future: -1 gives one second after start.
        const auto checkedBefore = [](qint64 seconds) {
            return MoreAppsLoader::Meta{{}, {}, start.addSecs(-seconds), {}}.toJson();
        };
        // The limit is inclusive: at exactly 86,400 seconds, one day, the check is due.
        QTest::newRow("86,399 s ago") << checkedBefore(86399) << false;
        QTest::newRow("86,400 s ago") << checkedBefore(86400) << true;
        // Without this rule a clock set back by a year would hold off checks for a year.
        QTest::newRow("a second ahead: clock moved back") << checkedBefore(-1) << true;
        QTest::newRow("no meta file") << QByteArray() << true;
        QTest::newRow("not JSON") << QByteArray("{checkedAt") << true;
        QTest::newRow("no check time") << QByteArray(R"({"etag": "x"})") << true;
        QTest::newRow("check time of the wrong type")
            << QByteArray(R"({"checkedAt": "yesterday"})") << true;
        // Both numbers in these last rows are valid JSON but lie outside a 64-bit integer, where a
        // plain cast would be undefined. They count as no check time.
        QTest::newRow("check time beyond any clock")
            << QByteArray(R"({"checkedAt": 1e20})") << true;
        QTest::newRow("check time far before any clock")
            << QByteArray(R"({"checkedAt": -1e300})") << true;
    }
    void due() {
        QFETCH(QByteArray, meta);
        QFETCH(bool, due);
        Bench bench;
        // An empty value stands for a missing file, so none is written.
        if (!meta.isEmpty())
            bench.write("more-apps.meta.json", meta);
        // Asked before load, because a load that is due stores a new check time and would change
        // the answer.
        QCOMPARE(bench.loader.isCheckDue(), due);
        // A load that is not due asks nothing and writes nothing.
        QCOMPARE(bench.loader.load(), std::nullopt);
        // Two when due, since the empty script fails the current feed and then the older one.
        QCOMPARE(bench.asked->size(), due ? 2 : 0);
        // A due load rewrites the file with the new check time. In the row without a file, the
        // change is that one now exists.
        QCOMPARE(bench.read("more-apps.meta.json") == meta, !due);
    }

    void checkTimeIsStoredBeforeAsking() {
        Bench bench;
        // This runs in the middle of load, so it sees what is on disk at the moment of asking.
        bench.loader.transport = [&](const QNetworkRequest &) -> std::optional<MoreAppsResponse> {
            // A second load that starts meanwhile finds no check due.
            const MoreAppsLoader::Meta stored = bench.meta();
            // QCOMPARE expands to a bare return, which a function with a return value does not
            // allow; the void lambda gives it a place to return from.
            [&] { QCOMPARE(stored.checkedAt, start); }();
            // The copy has the same folder and clock, so it stands for a second list starting at
            // the same moment.
            MoreAppsLoader other = bench.loader;
            other.transport = [](const QNetworkRequest &) -> std::optional<MoreAppsResponse> {
                // qFail records the failure but does not leave the function, so a value must still
                // be returned.
                QTest::qFail("a second check ran", __FILE__, __LINE__);
                return std::nullopt;
            };
            [&] { QCOMPARE(other.load(), std::nullopt); }();
            return std::nullopt;
        };
        QCOMPARE(bench.loader.load(), std::nullopt);
        // Every request failed, and the next day's check waits all the same.
        *bench.clock = start.addSecs(86399);
        QVERIFY(!bench.loader.isCheckDue());
        // The stored time is seconds since the start of 2001.
        const QJsonObject meta =
            QJsonDocument::fromJson(bench.read("more-apps.meta.json")).object();
        // start is 9,480 days and 9 hours after that date, so the number is 819,104,400.
        QCOMPARE(meta.value("checkedAt").toDouble(),
                 double(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).secsTo(start)));
    }

    void conditionalHeaders_data() {
        QTest::addColumn<QByteArray>("cache");
        QTest::addColumn<QString>("cachedFrom");
        QTest::addColumn<bool>("withLastModified");
        QTest::addColumn<QList<QByteArray>>("current"); // If-None-Match, If-Modified-Since
        QTest::addColumn<QList<QByteArray>>("legacy");
        const QByteArray valid = feedJson(sampleApps(2));
        // rawHeader gives an empty array for a header that is not set, so "" here means not sent.
        const QList<QByteArray> none{"", ""};
        const QList<QByteArray> both{"\"v1\"", "Tue, 15 Dec 2026 08:00:00 GMT"};
        QTest::newRow("usable cache of the current feed")
            << valid << currentURL << true << both << none;
        QTest::newRow("only an ETag stored")
            << valid << currentURL << false << QList<QByteArray>{"\"v1\"", ""} << none;
        // The validators go only to the feed whose URL is stored with them: the first request is
        // unconditional and the second carries both.
        QTest::newRow("cache of the older feed") << valid << legacyURL << true << none << both;
        // The meta file still holds both validators, but without a usable cache a 304 would leave
        // nothing to show, so they are not sent. The next row follows the same rule.
        QTest::newRow("no cache file") << QByteArray() << currentURL << true << none << none;
        QTest::newRow("cache that fails validation")
            << feedJson(sampleApps(2), 2) << currentURL << true << none << none;
    }
    void conditionalHeaders() {
        QFETCH(QByteArray, cache);
        QFETCH(QString, cachedFrom);
        QFETCH(bool, withLastModified);
        QFETCH(QList<QByteArray>, current);
        QFETCH(QList<QByteArray>, legacy);
        Bench bench;
        if (!cache.isEmpty())
            bench.write("more-apps.json", cache);
        bench.writeMeta({"\"v1\"",
                         withLastModified ? std::optional<QString>("Tue, 15 Dec 2026 08:00:00 GMT")
                                          : std::nullopt,
                         start.addDays(-2), cachedFrom});
        // The result does not matter here: both requests fail and only their headers are compared.
        bench.loader.load();
        QCOMPARE(bench.asked->size(), 2);
        const QList<QList<QByteArray>> expected{current, legacy};
        for (int i = 0; i < 2; ++i) {
            const QNetworkRequest &request = bench.asked->at(i);
            QCOMPARE(request.rawHeader("Accept"), "application/json");
            QCOMPARE(request.rawHeader("If-None-Match"), expected[i][0]);
            QCOMPARE(request.rawHeader("If-Modified-Since"), expected[i][1]);
        }
    }

    void notModified() {
        Bench bench;
        const QByteArray cached = feedJson(sampleApps(3));
        bench.cacheFromCurrentFeed(cached);
        bench.script->append(answer(304));
        QCOMPARE(bench.loader.load(), std::nullopt);
        // A 304 ends the load without asking the older feed. The cached bytes and the ETag stay,
        // while the check time moves from two days ago to start.
        QCOMPARE(bench.asked->size(), 1);
        QCOMPARE(bench.read("more-apps.json"), cached);
        const MoreAppsLoader::Meta meta = bench.meta();
        QCOMPARE(meta.checkedAt, start);
        QCOMPARE(meta.etag, "\"v1\"");
    }

    // The current feed fails in each of these ways; the older one answers.
    void fallsBackToTheOlderFeed_data() {
        QTest::addColumn<std::optional<MoreAppsResponse>>("first");
        const QByteArray valid = feedJson(sampleApps(1));
        QTest::newRow("network error") << std::optional<MoreAppsResponse>();
        QTest::newRow("status 500") << std::optional(answer(500, valid));
        QTest::newRow("status 203") << std::optional(answer(203, valid));
        // This bench has no cache, so the request carried no validators and a 304 refers to
        // nothing.
        QTest::newRow("304 to an unconditional request") << std::optional(answer(304));
        QTest::newRow("201 apps") << std::optional(answer(200, feedJson(sampleApps(201))));
        // Trailing spaces keep the JSON valid, so only the size can be the reason to refuse it.
        QTest::newRow("over the size limit")
            << std::optional(answer(200, valid + QByteArray(262144, ' ')));
        // In this row and the next two, status and body are fine; a final URL with another host,
        // scheme or port is enough to drop the answer.
        QTest::newRow("ended on another host")
            << std::optional(answer(200, valid, {}, QUrl("https://elsewhere.example/feed.json")));
        QTest::newRow("ended on http")
            << std::optional(answer(200, valid, {}, QUrl("http://kestrelwyn.example/feed.json")));
        QTest::newRow("ended on another port") << std::optional(
            answer(200, valid, {}, QUrl("https://kestrelwyn.example:8443/feed.json")));
        QTest::newRow("no HTTP status") << std::optional(answer(0, valid));
    }
    void fallsBackToTheOlderFeed() {
        QFETCH(std::optional<MoreAppsResponse>, first);
        Bench bench;
        // Exactly the older feed's limit, so this also shows that 60 itself is accepted.
        const QByteArray older = feedJson(sampleApps(60));
        bench.script->append(first);
        bench.script->append(answer(200, older, {{"etag", "\"old\""}}));
        const std::optional<MoreAppsFeed> feed = bench.loader.load();
        QCOMPARE(bench.asked->size(), 2);
        QVERIFY(feed);
        QCOMPARE(feed->apps.size(), 60);
        QCOMPARE(bench.read("more-apps.json"), older);
        const MoreAppsLoader::Meta meta = bench.meta();
        // The URL stored is that of the feed that answered, so the next load offers this ETag to
        // the older feed and not to the current one.
        QCOMPARE(meta.url, legacyURL);
        QCOMPARE(meta.etag, "\"old\"");
        // A header that did not come is stored as absent, not as an empty string.
        QCOMPARE(meta.lastModified, std::nullopt);
    }

    void olderFeedKeepsItsLimit() {
        Bench bench;
        bench.script->append(std::nullopt);
        // One over this feed's limit of 60, though well under the 200 of the current feed: the
        // limit belongs to the feed asked.
        bench.script->append(answer(200, feedJson(sampleApps(61))));
        QCOMPARE(bench.loader.load(), std::nullopt);
        QVERIFY(bench.read("more-apps.json").isEmpty());
    }

    void freshAnswer() {
        Bench bench;
        // Old validators are in place, so the comparison of the meta below also proves that they
        // are replaced.
        bench.cacheFromCurrentFeed(feedJson(sampleApps(1)));
        // Bytes kept exactly as received.
        const QByteArray fresh = "\n" + feedJson(sampleApps(4)) + "  ";
        bench.script->append(
            answer(200, fresh, {{"ETag", "\"v2\""}, {"Last-Modified", "Wed, 16 Dec 2026"}}));
        const std::optional<MoreAppsFeed> feed = bench.loader.load();
        QVERIFY(feed);
        QCOMPARE(feed->apps, sampleApps(4));
        QCOMPARE(bench.asked->size(), 1);
        QCOMPARE(bench.read("more-apps.json"), fresh);
        // The answer carried no URL of its own; what is stored is the address of the feed that was
        // asked.
        QCOMPARE(bench.meta(),
                 (MoreAppsLoader::Meta{"\"v2\"", "Wed, 16 Dec 2026", start, currentURL}));
        QCOMPARE(bench.loader.cachedFeed(), feed);
    }

    void headerFilter_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("kept");
        // The length limit is inclusive: 200 characters pass and 201 do not.
        QTest::newRow("200 characters") << QByteArray(200, 'a') << true;
        QTest::newRow("201 characters") << QByteArray(201, 'a') << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("non-ASCII") << QByteArray("\"caf\xc3\xa9\"") << false;
        QTest::newRow("control character") << QByteArray("a\tb") << false;
        // Sent on as it is, the line break would begin a second header line. The whole value is
        // dropped, not cut at the break.
        QTest::newRow("line break") << QByteArray("\"v1\"\r\nX-Injected: 1") << false;
        // Space and tilde are the first and last printable ASCII characters, so both ends of the
        // range are covered.
        QTest::newRow("tilde and space") << QByteArray("W/\"a b~\"") << true;
    }
    // One rule for a validator received and for one read back from the cache
    // file, which anyone who can write the user's cache may have changed.
    void headerFilter() {
        QFETCH(QByteArray, value);
        QFETCH(bool, kept);
        // The odd capitals show that header names are matched without regard to case.
        const MoreAppsResponse response = answer(200, {}, {{"eTaG", value}});
        QCOMPARE(MoreAppsLoader::headerValue("ETag", response),
                 kept ? std::optional(QString::fromLatin1(value)) : std::nullopt);

        Bench bench;
        bench.write("more-apps.json", feedJson(sampleApps(1)));
        const QString stored = QString::fromUtf8(value);
        // The same value serves as both validators, so one load tries the rule on each of the two
        // headers.
        bench.writeMeta({stored, stored, start.addDays(-2), currentURL});
        bench.loader.load();
        QCOMPARE(bench.asked->size(), 2);
        const QNetworkRequest &request = bench.asked->first();
        QCOMPARE(request.rawHeader("If-None-Match"), kept ? value : QByteArray());
        QCOMPARE(request.rawHeader("If-Modified-Since"), kept ? value : QByteArray());
    }

    void failedCacheWriteStillReturnsTheFeed() {
        Bench bench;
        // A folder that cannot be made: its parent is a file.
        bench.write("blocker", "x");
        bench.loader.cacheDirectory = bench.path("blocker/MoreApps");
        bench.script->append(answer(200, feedJson(sampleApps(2))));
        QCOMPARE(bench.loader.load()->apps.size(), 2);
        // The check time is kept in memory, so the next list of this process
        // does not go online again today.
        *bench.clock = start.addSecs(3600);
        QVERIFY(!bench.loader.isCheckDue());
        QCOMPARE(bench.loader.load(), std::nullopt);
        QCOMPARE(bench.asked->size(), 1);
        *bench.clock = start.addDays(1);
        // The remembered time runs out like a stored one, at exactly one day.
        QVERIFY(bench.loader.isCheckDue());
    }

    void noFeeds() {
        Bench bench;
        // With no first feed to take an address from, primaryURL falls back on the default. A load
        // still stores its check time although there is nobody to ask.
        bench.loader.feeds.clear();
        QCOMPARE(bench.loader.primaryURL(), MoreAppsFeedSource::defaultURL());
        QCOMPARE(bench.loader.load(), std::nullopt);
        QCOMPARE(bench.meta().checkedAt, start);
    }

    void localFeed() {
        Bench bench;
        // The order of preference is a valid cache, then the bundled copy, then nothing; the empty
        // folder leads to the second.
        QCOMPARE(bench.loader.localFeed().second, MoreAppsSource::Bundled);
        bench.write("more-apps.json", feedJson(sampleApps(3)));
        QCOMPARE(bench.loader.localFeed().second, MoreAppsSource::Cache);
        QCOMPARE(bench.loader.localFeed().first->apps.size(), 3);
        // Both sources must fail to reach None, so the cache is spoilt and the bundled data
        // removed.
        bench.write("more-apps.json", "damaged");
        bench.loader.bundled = [] { return std::optional<QByteArray>(); };
        QCOMPARE(bench.loader.localFeed(), (std::pair<std::optional<MoreAppsFeed>, MoreAppsSource>{
                                               std::nullopt, MoreAppsSource::None}));
        // A damaged cache is left for the next fresh answer to replace.
        QCOMPARE(bench.read("more-apps.json"), "damaged");
    }

    void builtInCopyIsValid() {
        const std::optional<QByteArray> data = MoreAppsLoader::bundledFeedData();
        QVERIFY(data);
        // A bundled feed that the validator turns down would otherwise go unnoticed as long as a
        // cache exists.
        const auto result = MoreAppsValidator::decode(*data, MoreAppsValidator::maxApps);
        QVERIFY(std::holds_alternative<MoreAppsFeed>(result));
    }
};

TAMBERLODE_TEST(MoreAppsLoaderTest)
#include "MoreAppsLoaderTest.moc"
