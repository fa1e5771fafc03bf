/*
 * Fixes the JSON form of the export options and the small lookup functions around their enums.
 * Writing is compared byte for byte, and reading is checked both by round trip and by a table of
 * hand-written inputs. Reading is tolerant of absent, null and unknown keys, but one bad value
 * makes the whole result absent. The last slots cover raw enum texts, file extensions, name
 * suffixes and date layouts.
 */
#include "TamberlodeKit/export/ExportOptions.h"
#include "tests/TestRegistry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace tamberlode;

class ExportOptionsTest : public QObject {
    Q_OBJECT

private slots:
    // The key order is part of the comparison, so a field moved in the output fails even if its
    // value is right. A new stored field has to be added to this text.
    void defaultsEncodeInKeyOrder() {
        QCOMPARE(ExportOptions().toJson(),
                 QByteArray(R"({"format":"csv","merged":false,"dateFormat":"us",)"
                            R"("amountStyle":"signed","includeBalance":true,)"
                            R"("includeAccount":false,"includeStatement":false,)"
                            R"("includePage":false,"guardFormulas":true,"includeCategory":true})"));
    }

    // Each value set here differs from its default. A field that toJson or fromJson forgot would
    // come back as the default and break the comparison, so a new stored field needs a non-default
    // value here too.
    void roundTripsEveryField() {
        ExportOptions options;
        options.format = ExportFormat::quickBooks4;
        options.merged = true;
        options.dateFormat = ExportDateFormat::iso;
        options.amountStyle = AmountStyle::debitCredit;
        options.includeBalance = false;
        options.includeAccount = true;
        options.includeStatement = true;
        options.includePage = true;
        options.includeCategory = false;
        options.guardFormulas = false;
        QCOMPARE(ExportOptions::fromJson(options.toJson()), options);
    }

    void reverseSignsIsNeverStored() {
        ExportOptions reversed;
        reversed.reverseSigns = true;
        // Equality must take reverseSigns into account, or the comparisons below would pass even
        // if the flag had been stored and read back.
        QVERIFY(reversed != ExportOptions());
        QVERIFY(!reversed.toJson().contains("reverse"));
        QCOMPARE(ExportOptions::fromJson(reversed.toJson()), ExportOptions());
        // The key is ignored on input as well, so hand-written JSON cannot switch the flag on.
        QCOMPARE(ExportOptions::fromJson(R"({"reverseSigns":true})"), ExportOptions());
    }

    void reads_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<ExportOptions>>("expected");

        ExportOptions xero;
        xero.format = ExportFormat::xero;
        ExportOptions unguarded;
        unguarded.guardFormulas = false;
        unguarded.dateFormat = ExportDateFormat::dayFirst;
        // A default-constructed optional is absent. The other rows wrap their options in
        // std::optional because the streamed type has to match the type of the column.
        const std::optional<ExportOptions> fails;

        QTest::newRow("empty object") << QByteArray("{}") << std::optional(ExportOptions());
        QTest::newRow("one key, any order, unknown keys")
            << QByteArray(R"({"extra":[1],"format":"xero"})") << std::optional(xero);
        QTest::newRow("null takes the default")
            << QByteArray(R"({"format":null,"guardFormulas":false,"dateFormat":"dayFirst"})")
            << std::optional(unguarded);
        // A value that is present but wrong is not replaced by the default. The types are strict
        // too: the text "true" is no boolean, and 0 is not accepted as false.
        QTest::newRow("unknown format") << QByteArray(R"({"format":"pdf"})") << fails;
        QTest::newRow("merged as text") << QByteArray(R"({"merged":"true"})") << fails;
        QTest::newRow("format as number") << QByteArray(R"({"format":1})") << fails;
        QTest::newRow("flag as number") << QByteArray(R"({"includePage":0})") << fails;
        // The valid format in front does not survive as a partial result. The texts respect case:
        // "signed" is the accepted value and "Signed" is refused.
        QTest::newRow("bad after good")
            << QByteArray(R"({"format":"ofx","amountStyle":"Signed"})") << fails;
        QTest::newRow("not an object") << QByteArray("[]") << fails;
        QTest::newRow("not JSON") << QByteArray("{format") << fails;
    }
    void reads() {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<ExportOptions>, expected);
        QCOMPARE(ExportOptions::fromJson(json), expected);
    }

    void rawValuesRoundTrip() {
        for (ExportFormat format : allExportFormats())
            QCOMPARE(exportFormatFromRaw(rawValue(format)), format);
        for (ExportDateFormat format : allExportDateFormats())
            QCOMPARE(exportDateFormatFromRaw(rawValue(format)), format);
        for (AmountStyle style : allAmountStyles())
            QCOMPARE(amountStyleFromRaw(rawValue(style)), style);
        // The loops above would still pass if a raw text were renamed in both directions, although
        // options already written with the old text could no longer be read. These literals pin
        // the actual texts. The enumerator is called signedAmount because signed is a C++ keyword.
        QCOMPARE(rawValue(AmountStyle::signedAmount), QStringLiteral("signed"));
        QCOMPARE(rawValue(ExportFormat::quickBooks3), QStringLiteral("quickBooks3"));
    }

    void formatTraits() {
        QCOMPARE(fileExtension(ExportFormat::ofx), QStringLiteral("ofx"));
        QCOMPARE(fileExtension(ExportFormat::xero), QStringLiteral("csv"));
        QVERIFY(isQuickBooks(ExportFormat::quickBooks3) && isQuickBooks(ExportFormat::quickBooks4));
        QVERIFY(!isQuickBooks(ExportFormat::xero));
        QCOMPARE(nameSuffix(ExportFormat::quickBooks4), QStringLiteral(" (QuickBooks 4-column)"));
        QCOMPARE(nameSuffix(ExportFormat::csv), QString());
    }

    void dateTexts() {
        // Day and month differ and both have one digit, so a swapped order or a missing leading
        // zero shows up in the texts.
        const Day day{2026, 3, 7};
        QCOMPARE(text(ExportDateFormat::us, day), QStringLiteral("03/07/2026"));
        QCOMPARE(text(ExportDateFormat::dayFirst, day), QStringLiteral("07/03/2026"));
        QCOMPARE(text(ExportDateFormat::iso, day), QStringLiteral("2026-03-07"));
    }
};

TAMBERLODE_TEST(ExportOptionsTest)
#include "ExportOptionsTest.moc"
