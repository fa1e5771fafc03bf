/*
 * Checks JSON values against answer schemas and compares the exact message for the first mismatch,
 * which names the place by a path such as "answer.items[3].category". Most cases are rows of
 * schema, JSON text and expected message that go through one check. The remaining tests cover a
 * number too large to spell out in a row and the equality of schemas.
 */
#include "AIKit/AISchema.h"
#include "tests/TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace tamberlode;

// QTest::addColumn and QFETCH need the schema as a metatype. The macro must stand at global scope,
// hence the full name and its place outside the namespaces.
Q_DECLARE_METATYPE(tamberlode::AISchema)

namespace {

QJsonValue json(const QString &text) {
    // The text is parsed as the only element of an array, so that bare values such as 5 or true
    // can be read where a document expects an array or object at the top.
    return QJsonDocument::fromJson("[" + text.toUtf8() + "]").array().first();
}

// A nested schema of realistic shape: an object whose "items" list holds at most 4 objects, each
// with a line from 1 to 4 and a category from two choices. It lets the rows test paths through
// several levels.
AISchema categoryAnswer() {
    return AISchema::object({AIField(
        "items", AISchema::array(AISchema::object({
                                     AIField("line", AISchema::integer(AISchema::Range{1, 4})),
                                     AIField("category", AISchema::choice({"Fuel", "Other"})),
                                 }),
                                 4))});
}

} // namespace

class SchemaTest : public QObject {
    Q_OBJECT

private slots:
    void check_data() {
        QTest::addColumn<AISchema>("schema");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message"); // empty: fits

        const AISchema oneToFive = AISchema::integer(AISchema::Range{1, 5});
        QTest::newRow("text") << AISchema::string() << "\"a\""
                              << "";
        QTest::newRow("text, number") << AISchema::string() << "5"
                                      << "answer: not text";
        QTest::newRow("number") << AISchema::number() << "2.5"
                                << "";
        // A JSON true or false passes as the number 1 or 0. It does not work the other way round:
        // the boolean schema rejects 1.
        QTest::newRow("number, true") << AISchema::number() << "true"
                                      << "";
        QTest::newRow("number, text") << AISchema::number() << "\"1\""
                                      << "answer: not a number";
        QTest::newRow("bool") << AISchema::boolean() << "false"
                              << "";
        QTest::newRow("bool, 1") << AISchema::boolean() << "1"
                                 << "answer: not true/false";
        QTest::newRow("integer") << AISchema::integer() << "7"
                                 << "";
        // true counts as 1 and so lies within 1 to 5, while false, a few rows below, counts as 0
        // and is reported as outside.
        QTest::newRow("integer, true") << oneToFive << "true"
                                       << "";
        QTest::newRow("integer, fraction") << AISchema::integer() << "7.5"
                                           << "answer: not a whole number";
        QTest::newRow("integer, -2.5") << AISchema::integer() << "-2.5"
                                       << "answer: not a whole number";
        QTest::newRow("integer, text") << AISchema::integer() << "\"7\""
                                       << "answer: not a whole number";
        // Without a range, size does not matter; 1e300 has no fraction and is therefore a whole
        // number.
        QTest::newRow("integer, huge unbounded") << AISchema::integer() << "1e300"
                                                 << "";
        QTest::newRow("integer, outside") << oneToFive << "9"
                                          << "answer: 9 is outside 1...5";
        QTest::newRow("integer, below") << oneToFive << "-3"
                                        << "answer: -3 is outside 1...5";
        // The value is above the 64-bit maximum of about 9.2e18, yet the message must print it in
        // full digits, neither wrapped nor clamped.
        QTest::newRow("integer, beyond 64 bits")
            << oneToFive << "1e20"
            << "answer: 100000000000000000000 is outside 1...5";
        QTest::newRow("integer, false in range") << oneToFive << "false"
                                                 << "answer: 0 is outside 1...5";
        QTest::newRow("choice") << AISchema::choice({"Fuel", "Other"}) << "\"Other\""
                                << "";
        QTest::newRow("choice, other case") << AISchema::choice({"Fuel"}) << "\"fuel\""
                                            << "answer: “fuel” isn't one of the choices";
        // A rejected answer is quoted only up to 40 characters, so 10 of the 50 are dropped and
        // the message stays short.
        QTest::newRow("choice, long")
            << AISchema::choice({"Fuel"}) << "\"" + QString(50, 'y') + "\""
            << "answer: “" + QString(40, 'y') + "” isn't one of the choices";
        QTest::newRow("choice, number") << AISchema::choice({"1"}) << "1"
                                        << "answer: not text";
        QTest::newRow("array") << AISchema::array(AISchema::string()) << "[\"a\",\"b\"]"
                               << "";
        QTest::newRow("array, object") << AISchema::array(AISchema::string()) << "{}"
                                       << "answer: not a list";
        // All three elements are also of the wrong type, but the count is checked first and is the
        // only thing reported.
        QTest::newRow("array, too many before elements")
            << AISchema::array(AISchema::string(), 2) << "[1,2,3]"
            << "answer: 3 items, at most 2";
        QTest::newRow("array, element") << AISchema::array(AISchema::string()) << "[\"a\",2]"
                                        << "answer[1]: not text";
        QTest::newRow("object, list")
            << AISchema::object({AIField("a", AISchema::string())}) << "[]"
            << "answer: not an object";
        QTest::newRow("object, missing")
            << AISchema::object({AIField("line", AISchema::integer())}) << "{}"
            << "answer.line: missing";
        QTest::newRow("object, optional missing")
            << AISchema::object({AIField("note", AISchema::optional(AISchema::string()))}) << "{}"
            << "";
        // For an optional field, null is as good as a missing key. In the next row the field is
        // required, so null counts as present with the wrong type and gives "not text" rather than
        // "missing".
        QTest::newRow("object, optional null")
            << AISchema::object({AIField("note", AISchema::optional(AISchema::string()))})
            << "{\"note\":null}"
            << "";
        QTest::newRow("object, required null")
            << AISchema::object({AIField("name", AISchema::string())}) << "{\"name\":null}"
            << "answer.name: not text";
        // Both fields are wrong, and only "a", declared first, is reported, although "b" comes
        // first in the JSON text.
        QTest::newRow("object, fields in order")
            << AISchema::object(
                   {AIField("a", AISchema::string()), AIField("b", AISchema::string())})
            << "{\"b\":1,\"a\":2}"
            << "answer.a: not text";
        QTest::newRow("object, extra keys ignored")
            << AISchema::object({AIField("a", AISchema::string())}) << "{\"a\":\"x\",\"z\":1}"
            << "";
        // Being optional excuses only an absent value; one that is present must still fit the
        // inner schema.
        QTest::newRow("optional, inner") << AISchema::optional(AISchema::string()) << "5"
                                         << "answer: not text";
        QTest::newRow("answer, empty items") << categoryAnswer() << "{\"items\":[]}"
                                             << "";
        // List positions in a path count from 0, so the bad fourth item is items[3]. The first
        // three fit, which shows that checking goes on past them.
        QTest::newRow("answer, fourth item")
            << categoryAnswer()
            << R"({"items":[{"line":1,"category":"Fuel"},{"line":2,"category":"Fuel"},)"
               R"({"line":3,"category":"Other"},{"line":4,"category":"Gas"}]})"
            << "answer.items[3].category: “Gas” isn't one of the choices";
        QTest::newRow("answer, line 0")
            << categoryAnswer() << R"({"items":[{"line":0,"category":"Fuel"}]})"
            << "answer.items[0].line: 0 is outside 1...4";
        QTest::newRow("answer, list") << categoryAnswer() << "[]"
                                      << "answer: not an object";
    }

    void check() {
        QFETCH(AISchema, schema);
        QFETCH(QString, value);
        QFETCH(QString, message);
        // The check returns nullopt when the value fits. That becomes a null QString, which
        // compares equal to the empty message in the rows.
        QCOMPARE(schema.check(json(value), "answer").value_or(QString()), message);
    }

    void hugeNumberInARange() {
        // Beyond any integer type: still a message, never a conversion.
        const std::optional<QString> message =
            AISchema::integer(AISchema::Range{1, 5}).check(json("1e300"), "answer");
        // QVERIFY leaves the test on failure, so the message is not dereferenced below unless it
        // exists.
        QVERIFY(message);
        // The double nearest to 1e300 is not a round number in decimal, so only the leading digits
        // and the ending are compared.
        QVERIFY(message->startsWith("answer: 10000000000"));
        QVERIFY(message->endsWith(" is outside 1...5"));
    }

    void equality() {
        // Builds the same nested schema each time with only the list limit varying, so a
        // difference must be noticed below the top level.
        const auto make = [](qint64 max) {
            return AISchema::object(
                {AIField("items", AISchema::array(AISchema::choice({"a", "b"}), max), "hint")});
        };
        QCOMPARE(make(3), make(3));
        QVERIFY(make(3) != make(4));
        // The order of choices is part of a schema's identity, even though both orders accept the
        // same answers.
        QVERIFY(AISchema::choice({"a", "b"}) != AISchema::choice({"b", "a"}));
        QVERIFY(AISchema::optional(AISchema::string()) != AISchema::optional(AISchema::number()));
        // Having no range must stay distinct from a range of 0 to 0, which allows only zero.
        QVERIFY(AISchema::integer() != AISchema::integer(AISchema::Range{0, 0}));
    }
};

TAMBERLODE_TEST(SchemaTest)
#include "SchemaTest.moc"
