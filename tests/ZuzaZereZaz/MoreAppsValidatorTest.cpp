/*
 * Pins down what MoreAppsValidator accepts and which error it reports for the rest. The tests
 * enter at three depths: raw bytes go through decode, which yields either a feed or a
 * MoreAppsError, ready-made feeds go straight to validate, and single links go to isAllowedURL.
 * Most cases start from a valid fixture and change one thing, so the expected error can only come
 * from that change. Where several things are wrong at once, the tests fix which error is reported,
 * so reordering checks in the validator shows up here.
 */
#include "ZuzaZereZaz/MoreAppsValidator.h"
#include "tests/TestRegistry.h"
#include "tests/ZuzaZereZaz/FeedFixtures.h"

#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::testing;

namespace {

// Turns decode's either-or result into an optional that QCOMPARE can check in one step: no value
// means the data decoded to a feed. The error is copied out, because the pointer from get_if
// points into the local result and dies with it.
std::optional<MoreAppsError> errorOf(const QByteArray &data, qsizetype maxApps = 200) {
    const auto result = MoreAppsValidator::decode(data, maxApps);
    if (const auto *error = std::get_if<MoreAppsError>(&result))
        return *error;
    return std::nullopt;
}

// Lets a table row name the field it changes. The field must be "bundleId" or one of the six names
// below, because indexOf gives -1 for anything else and that is no valid index into the array.
void setField(MoreAppsEntry &entry, const QString &field, const QString &value) {
    QString *fields[] = {&entry.id,     &entry.name, &entry.detail,
                         &entry.symbol, &entry.tint, &entry.url};
    // Must stay in the same order as the pointers above, since the position found here picks the
    // pointer. For example "symbol" is at index 3, which is &entry.symbol.
    const QStringList names{"id", "name", "detail", "symbol", "tint", "url"};
    if (field == u"bundleId")
        entry.bundleId = value;
    else
        *fields[names.indexOf(field)] = value;
}

// "e" followed by a combining acute accent: two units, one character.
QString decomposedE(int count) {
    return QString::fromUtf16(u"e\u0301").repeated(count);
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot named without that ending, which then runs once per row, so the two must be renamed
// together.
class MoreAppsValidatorTest : public QObject {
    Q_OBJECT

private slots:
    void sizeLimit_data() {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("tooLarge");
        QTest::newRow("at the limit") << MoreAppsValidator::maxFeedBytes << false;
        QTest::newRow("one byte over") << MoreAppsValidator::maxFeedBytes + 1 << true;
    }
    void sizeLimit() {
        QFETCH(qsizetype, size);
        QFETCH(bool, tooLarge);
        // Valid JSON either way: the padding is white space after the object.
        QByteArray data = feedJson(sampleApps(1));
        // Pads the feed to exactly the wanted size, which works as long as the one-app feed is
        // smaller than the limit. White space after the object is legal JSON, so the case at the
        // limit must decode and only the extra byte can cause the error.
        data.append(QByteArray(size - data.size(), ' '));
        QCOMPARE(errorOf(data), tooLarge ? std::optional(MoreAppsError::tooLarge()) : std::nullopt);
    }

    void documentErrors_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<qsizetype>("maxApps");
        QTest::addColumn<std::optional<MoreAppsError>>("error");
        // A cell must have exactly the type of its column. A bare std::nullopt has a type of its
        // own, hence this typed constant, and a bare 200 would be an int, hence the qsizetype(200)
        // in the rows.
        const std::optional<MoreAppsError> none;
        const auto notJSON = std::optional(MoreAppsError::notJSON());
        QTest::newRow("valid") << feedJson(sampleApps(2)) << qsizetype(200) << none;
        QTest::newRow("schema 2 with perfect apps") << feedJson(sampleApps(2), 2) << qsizetype(200)
                                                    << std::optional(MoreAppsError::schema(2));
        // Two things are wrong here, the schema number and the empty list. Expecting schema(3)
        // rather than count(0) fixes that the schema is judged first.
        QTest::newRow("schema before count")
            << feedJson({}, 3) << qsizetype(200) << std::optional(MoreAppsError::schema(3));
        // A missing list counts as badly formed data, while the next row's list that is present
        // but empty gets as far as the count check. The QByteArray is spelled out because Qt Test
        // would store a plain literal as a QString.
        QTest::newRow("no apps key") << QByteArray(R"({"schema": 1})") << qsizetype(200) << notJSON;
        QTest::newRow("empty apps")
            << feedJson({}) << qsizetype(200) << std::optional(MoreAppsError::count(0));
        // The list is empty too, yet the answer is neither schema nor count: 1.5 must fail as a
        // value of the wrong kind, not be rounded down to the valid schema 1.
        QTest::newRow("fractional schema")
            << QByteArray(R"({"schema": 1.5, "apps": []})") << qsizetype(200) << notJSON;
        QTest::newRow("not an object") << QByteArray("[1]") << qsizetype(200) << notJSON;
        QTest::newRow("trailing garbage")
            << feedJson(sampleApps(1)) + "x" << qsizetype(200) << notJSON;
        // Relies on the fixture's text containing "Does". If that wording changes, the replacement
        // does nothing, the feed stays valid and this row fails. The replacements in the rows
        // below depend on the fixture's keys and values in the same way.
        QTest::newRow("invalid UTF-8")
            << feedJson(sampleApps(1)).replace("Does", "D\xff\xfe") << qsizetype(200) << notJSON;
        // The result is still well-formed JSON, so notJSON also covers data that parses but
        // doesn't have the expected shape.
        QTest::newRow("missing name") << feedJson(sampleApps(1)).replace("\"name\"", "\"title\"")
                                      << qsizetype(200) << notJSON;
        QTest::newRow("name of the wrong type")
            << feedJson(sampleApps(1)).replace("\"App app-0\"", "7") << qsizetype(200) << notJSON;
        QTest::newRow("null bundle id reads as none")
            << feedJson(sampleApps(1)).replace("\"id\"", "\"bundleId\": null, \"id\"")
            << qsizetype(200) << none;
        QTest::newRow("unknown keys ignored")
            << feedJson(sampleApps(1)).replace("\"id\"", "\"price\": 3, \"id\"") << qsizetype(200)
            << none;
        // A limit of 0 is raised to 1 instead of refusing every feed: one app passes, and two apps
        // give count(2). The count in the error is the number of apps found, not the limit.
        QTest::newRow("limit 0 counts as 1, one app")
            << feedJson(sampleApps(1)) << qsizetype(0) << none;
        QTest::newRow("limit 0 counts as 1, two apps")
            << feedJson(sampleApps(2)) << qsizetype(0) << std::optional(MoreAppsError::count(2));
        QTest::newRow("legacy limit, 60 apps") << feedJson(sampleApps(60)) << qsizetype(60) << none;
        QTest::newRow("legacy limit, 61 apps")
            << feedJson(sampleApps(61)) << qsizetype(60) << std::optional(MoreAppsError::count(61));
        QTest::newRow("201 apps") << feedJson(sampleApps(201)) << qsizetype(200)
                                  << std::optional(MoreAppsError::count(201));
        // The two equal ids have another one between them, so comparing only neighbours would miss
        // the repeat.
        QTest::newRow("duplicate id")
            << feedJson({sampleApp("a"), sampleApp("b"), sampleApp("a")}) << qsizetype(200)
            << std::optional(MoreAppsError::invalid("duplicate id a"));
    }
    void documentErrors() {
        QFETCH(QByteArray, data);
        QFETCH(qsizetype, maxApps);
        QFETCH(std::optional<MoreAppsError>, error);
        QCOMPARE(errorOf(data, maxApps), error);
    }

    // One field of a valid app changed; an empty message means it passes.
    void entryRules_data() {
        QTest::addColumn<QString>("field");
        // Qt Test stores a plain string literal as a QString, so the rows can use literals for
        // these columns.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        const QString longId = QString(61, u'a');
        QTest::newRow("one-letter id") << "id"
                                       << "a"
                                       << "";
        QTest::newRow("hyphens and digits") << "id"
                                            << "a-2-b-"
                                            << "";
        QTest::newRow("leading hyphen") << "id"
                                        << "-ab"
                                        << "id -ab";
        QTest::newRow("upper case") << "id"
                                    << "Ab"
                                    << "id Ab";
        QTest::newRow("underscore") << "id"
                                    << "a_b"
                                    << "id a_b";
        // The message still ends in the space that comes before the id, with nothing after it. Id
        // errors quote the rejected id itself, whereas errors on other fields name the entry, here
        // x.
        QTest::newRow("empty id") << "id"
                                  << ""
                                  << "id ";
        // The message quotes only the first 60 characters of the id, so a very long id can't blow
        // up the error text. With 61 letters, exactly one is cut off.
        QTest::newRow("61 characters") << "id" << longId << "id " + longId.left(60);
        // Present but empty is an error, unlike a bundle id that is absent or null, which passes.
        QTest::newRow("empty bundle id") << "bundleId"
                                         << ""
                                         << "bundleId of x";
        QTest::newRow("bundle id") << "bundleId"
                                   << "example.Kestrel-Wyn.App2"
                                   << "";
        QTest::newRow("bundle id of 101") << "bundleId" << QString(101, u'a') << "bundleId of x";
        QTest::newRow("bundle id with space") << "bundleId"
                                              << "a b"
                                              << "bundleId of x";
        // The limit of 40 counts characters as a reader sees them, not UTF-16 units. This name is
        // 80 units long and passes; the next one has 82 units but fails because it is 41
        // characters.
        QTest::newRow("name of 40, decomposed é") << "name" << decomposedE(40) << "";
        QTest::newRow("name of 41, decomposed é") << "name" << decomposedE(41) << "name of x";
        QTest::newRow("three spaces") << "name"
                                      << "   "
                                      << "name of x";
        QTest::newRow("line feed") << "name"
                                   << "Two\nlines"
                                   << "name of x";
        QTest::newRow("tab inside") << "name"
                                    << "Two\tparts"
                                    << "name of x";
        // Characters that can't be seen, or have no agreed meaning, make a name invalid even in
        // the middle of visible text. The emoji row further down guards the other side: a valid
        // surrogate pair must pass although a lone surrogate fails.
        QTest::newRow("zero-width joiner")
            << "name" << QString::fromUtf16(u"a\u200Db") << "name of x";
        QTest::newRow("direction mark") << "name" << QString::fromUtf16(u"a\u200Fb") << "name of x";
        QTest::newRow("lone surrogate") << "name" << QString(QChar(0xD800)) << "name of x";
        QTest::newRow("private use") << "name" << QString(QChar(0xE000)) << "name of x";
        QTest::newRow("accents and emoji")
            << "name" << QString::fromUtf16(u"Café Ñandú 🦜") << "";
        QTest::newRow("detail of 120") << "detail" << QString(120, u'd') << "";
        QTest::newRow("detail of 121") << "detail" << QString(121, u'd') << "detail of x";
        QTest::newRow("symbol grid") << "symbol"
                                     << "square.grid.2x2"
                                     << "";
        QTest::newRow("symbol arrow") << "symbol"
                                      << "arrow.up.forward.app"
                                      << "";
        QTest::newRow("symbol upper case") << "symbol"
                                           << "Square"
                                           << "symbol of x";
        QTest::newRow("symbol with space") << "symbol"
                                           << "app fill"
                                           << "symbol of x";
        QTest::newRow("tint gray") << "tint"
                                   << "gray"
                                   << "";
        QTest::newRow("tint capitalised") << "tint"
                                          << "Red"
                                          << "tint of x";
        QTest::newRow("url on http") << "url"
                                     << "http://kestrelwyn.example/mac"
                                     << "url of x";
    }
    void entryRules() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        // The id x is what the expected messages refer to. Rows that change the id itself
        // overwrite it, which is why their messages carry the new id instead.
        MoreAppsEntry entry = sampleApp("x");
        setField(entry, field, value);
        const auto expected =
            message.isEmpty() ? std::nullopt : std::optional(MoreAppsError::invalid(message));
        QCOMPARE(MoreAppsValidator::validate({1, {entry}}, 200), expected);
    }

    void firstBrokenRuleWins() {
        MoreAppsEntry entry = sampleApp("x");
        entry.url = "http://elsewhere.example/";
        entry.tint = "Blue";
        entry.name = "";
        // Name, tint and url are all broken, and they were set in the reverse of the order in
        // which they are reported. Only the name may show up in the result.
        QCOMPARE(MoreAppsValidator::validate({1, {entry}}, 200),
                 std::optional(MoreAppsError::invalid("name of x")));
        // The first failing entry decides, not the worst.
        MoreAppsEntry later = sampleApp("y");
        // Alone, this upper-case id would give "id Y". It comes second in the feed, so the bad
        // tint of the first entry must be reported instead: entries are judged one after the
        // other, not rule by rule across the feed.
        later.id = "Y";
        entry = sampleApp("x");
        entry.tint = "Blue";
        QCOMPARE(MoreAppsValidator::validate({1, {entry, later}}, 200),
                 std::optional(MoreAppsError::invalid("tint of x")));
    }

    void languages_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<std::optional<QString>>("detail");
        QTest::addColumn<QString>("message");
        const std::optional<QString> none;
        QTest::newRow("Spanish") << "es" << std::optional<QString>("Aplicación")
                                 << std::optional<QString>("Hace una cosa bien.") << "";
        // A language with neither a name nor a detail is allowed, and the round trip below checks
        // that it survives instead of being dropped.
        QTest::newRow("empty override") << "es" << none << none << "";
        QTest::newRow("capitals") << "ES" << none << none << "language of x";
        QTest::newRow("three letters") << "spa" << none << none << "language of x";
        // A translated text is held to the same kind of rule as the main one, but its message
        // starts with the language code, so the maker of the feed can tell which text is wrong.
        QTest::newRow("name of spaces")
            << "es" << std::optional<QString>("   ") << none << "es name of x";
        QTest::newRow("detail too long")
            << "es" << none << std::optional(QString(121, u'd')) << "es detail of x";
    }
    void languages() {
        QFETCH(QString, language);
        QFETCH(std::optional<QString>, name);
        QFETCH(std::optional<QString>, detail);
        QFETCH(QString, message);
        MoreAppsEntry entry = sampleApp("x");
        entry.localized = QMap<QString, MoreAppsEntry::Localized>{{language, {name, detail}}};
        const auto expected =
            message.isEmpty() ? std::nullopt : std::optional(MoreAppsError::invalid(message));
        QCOMPARE(MoreAppsValidator::validate({1, {entry}}, 200), expected);
        // What passes comes back whole through JSON.
        if (message.isEmpty()) {
            // Writes the entry out and reads it back, so a field lost on either side breaks the
            // comparison. std::get throws if decode returns an error instead of a feed.
            const auto decoded = MoreAppsValidator::decode(feedJson({entry}), 200);
            QCOMPARE(std::get<MoreAppsFeed>(decoded).apps, QList{entry});
        }
    }

    void urlRule_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("maker") << "https://kestrelwyn.example/mac" << true;
        QTest::newRow("maker with www") << "https://www.kestrelwyn.example/mac" << true;
        QTest::newRow("host in capitals") << "https://KestrelWyn.example/mac" << true;
        QTest::newRow("App Store") << "https://apps.apple.com/app/id1" << true;
        QTest::newRow("store") << "https://payments.example/kestrelwyn" << true;
        // For the store host, sub-domains are allowed as well, but only after a dot. The next row
        // ends in the same letters without that dot and must fail. The maker's own host is
        // stricter: www passes and shop doesn't.
        QTest::newRow("store sub-domain") << "https://kestrelwyn.payments.example/x" << true;
        QTest::newRow("store name without dot") << "https://evilpayments.example/x" << false;
        QTest::newRow("other maker sub-domain") << "https://shop.kestrelwyn.example/mac" << false;
        QTest::newRow("other host") << "https://elsewhere.example/mac" << false;
        // 443 is the port https uses anyway, yet writing it out is refused. A link with a port is
        // turned down whatever the number.
        QTest::newRow("port 443") << "https://kestrelwyn.example:443/mac" << false;
        QTest::newRow("port 8443") << "https://kestrelwyn.example:8443/mac" << false;
        QTest::newRow("user info") << "https://me@kestrelwyn.example/mac" << false;
        QTest::newRow("user and password") << "https://me:pw@kestrelwyn.example/mac" << false;
        QTest::newRow("query") << "https://kestrelwyn.example/mac?a=1" << false;
        // Nothing follows the question mark, but its presence alone is enough to refuse the link,
        // so testing for a non-empty query would not do.
        QTest::newRow("empty query") << "https://kestrelwyn.example/mac?" << false;
        QTest::newRow("fragment") << "https://kestrelwyn.example/mac#top" << false;
        QTest::newRow("space") << "https://kestrelwyn.example/mac os" << false;
        QTest::newRow("no-break space")
            << QString::fromUtf16(u"https://kestrelwyn.example/a\u00A0b") << false;
        QTest::newRow("http") << "http://kestrelwyn.example/mac" << false;
        // The host may be in capitals, as an earlier row shows, but the scheme must be written in
        // lower case.
        QTest::newRow("scheme in capitals") << "HTTPS://kestrelwyn.example/mac" << false;
        QTest::newRow("no host") << "https:///mac" << false;
        // The part before the padding is 27 characters, so 173 more make exactly 200, the longest
        // link allowed, and 174 make 201.
        QTest::newRow("200 characters")
            << "https://kestrelwyn.example/" + QString(173, u'a') << true;
        QTest::newRow("201 characters")
            << "https://kestrelwyn.example/" + QString(174, u'a') << false;
    }
    void urlRule() {
        QFETCH(QString, link);
        QFETCH(bool, allowed);
        QCOMPARE(MoreAppsValidator::isAllowedURL(link), allowed);
    }

    void writtenFormOmitsAbsentFields() {
        const QByteArray json = feedJson(sampleApps(1));
        // The sample app sets neither field. The keys must be left out altogether, not written
        // with null as their value.
        QVERIFY(!json.contains("bundleId"));
        QVERIFY(!json.contains("localized"));
    }
};

// The moc include below has to stay after the class: the class is defined in a source file, so its
// generated code needs the full definition above it.
TAMBERLODE_TEST(MoreAppsValidatorTest)
#include "MoreAppsValidatorTest.moc"
