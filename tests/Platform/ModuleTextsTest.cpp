/*
 * Tests how the language of a text table is chosen, how an identifier is cut to its language code,
 * how texts are looked up and filled, and that a badge reads back as set. Qt Test runs each slot
 * once per row of the slot with the same name plus "_data". The lookup test joins the parts: the
 * four preferences the language rule takes also decide whether a table's translations show.
 */
#include "Platform/Texts/ModuleTexts.h"
#include "Platform/Desktop.h"
#include "tests/TestRegistry.h"

#include <QtTest>

using namespace tamberlode;

class ModuleTextsTest : public QObject {
    Q_OBJECT

private slots:
    // In an app bundle the preferred localizations decide and the user's languages do not: with
    // "en" preferred and a user of "es" the result is "en". Outside a bundle the user's languages
    // are tried in order, so "fr-FR", "es-ES" gives "es". Where nothing fits, the result is "en".
    void languageRule_data() {
        QTest::addColumn<QStringList>("localizations");
        QTest::addColumn<QStringList>("preferredLocalizations");
        QTest::addColumn<QStringList>("preferredLanguages");
        QTest::addColumn<bool>("isAppBundle");
        QTest::addColumn<QString>("expected");
        const QStringList none;
        QTest::newRow("app in en+es, user es-MX") << QStringList{"en", "es"} << QStringList{"es-MX"}
                                                  << QStringList{"es-MX"} << true << "es";
        QTest::newRow("app only en, user es")
            << QStringList{"en"} << QStringList{"en"} << QStringList{"es"} << true << "en";
        // "Base" names no language, so it ends in "en" even for a user of "es".
        QTest::newRow("Base only, app bundle")
            << QStringList{"Base"} << QStringList{"Base"} << QStringList{"es"} << true << "en";
        QTest::newRow("tool, fr then es")
            << QStringList{"Base"} << none << QStringList{"fr-FR", "es-ES"} << false << "es";
        QTest::newRow("tool, fr only") << none << none << QStringList{"fr"} << false << "en";
        QTest::newRow("es-419 preferred")
            << QStringList{"en", "es"} << QStringList{"es-419"} << none << true << "es";
        QTest::newRow("en_GB preferred")
            << QStringList{"en", "es"} << QStringList{"en_GB"} << none << true << "en";
        // Listing "pt" among the app's localizations is not enough to have it chosen.
        QTest::newRow("pt-BR preferred")
            << QStringList{"en", "pt"} << QStringList{"pt-BR"} << none << true << "en";
        QTest::newRow("no preferred localization")
            << QStringList{"en", "es"} << none << QStringList{"es"} << true << "en";
        QTest::newRow("nonsense identifier")
            << none << none << QStringList{"zz-nonsense", "es"} << false << "es";
    }
    void languageRule() {
        QFETCH(QStringList, localizations);
        QFETCH(QStringList, preferredLocalizations);
        QFETCH(QStringList, preferredLanguages);
        QFETCH(bool, isAppBundle);
        QFETCH(QString, expected);
        // The first three members are all string lists, so swapping two of them would still
        // compile.
        QCOMPARE(ModuleTexts::chooseLanguage(
                     {localizations, preferredLocalizations, preferredLanguages, isAppBundle}),
                 expected);
    }

    // The region goes whether a hyphen or an underscore sets it off; an unknown code comes back
    // unchanged.
    void languageCodes_data() {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("code");
        QTest::newRow("es-MX") << "es-MX"
                               << "es";
        QTest::newRow("en_GB") << "en_GB"
                               << "en";
        QTest::newRow("pt-BR") << "pt-BR"
                               << "pt";
        QTest::newRow("nonsense kept") << "qqq"
                                       << "qqq";
    }
    void languageCodes() {
        QFETCH(QString, identifier);
        QFETCH(QString, code);
        QCOMPARE(ModuleTexts::languageCode(identifier), code);
    }

    void lookupFallsBackToTheKey() {
        QTemporaryFile table;
        QVERIFY(table.open());
        table.write(R"({"Close Window": "Cerrar ventana", "%@ Help": "Ayuda de %@"})");
        // Closing flushes the JSON before it is read by name; the file itself stays until `table`
        // is destroyed.
        table.close();
        const ModuleTexts spanish(table.fileName(), {{"es"}, {"es"}, {}, true});
        QCOMPARE(spanish.text("Close Window"), "Cerrar ventana");
        // The key is looked up with its placeholder still in it, and the argument then goes into
        // the translation.
        QCOMPARE(spanish.text("%@ Help", {QStringLiteral("Tamberlode")}), "Ayuda de Tamberlode");
        QCOMPARE(spanish.text("Not in the table"), "Not in the table");
        // The table has this key, yet English returns the key itself.
        const ModuleTexts english(table.fileName(), {{"en"}, {"en"}, {"es"}, true});
        QCOMPARE(english.text("Close Window"), "Close Window");
        const ModuleTexts missing("/nonexistent/es.json", {{"es"}, {"es"}, {}, true});
        QCOMPARE(missing.text("Close Window"), "Close Window");
    }

    void fillsPlaceholdersInOrder() {
        QCOMPARE(fillText("%lld rows in %@", {qint64(-12345), QStringLiteral("March")}),
                 "-12345 rows in March");
        QCOMPARE(fillText("%@ of %lld", {QStringLiteral("2"), qint64(3)}), "2 of 3");
        // A placeholder without an argument stays as it is.
        QCOMPARE(fillText("%@ and %@", {QStringLiteral("one")}), "one and %@");
        // A percent sign that starts no placeholder is ordinary text.
        QCOMPARE(fillText("100% sure", {}), "100% sure");
    }

    void badgeIsKeptInProcess() {
        Desktop::setBadge("1");
        QCOMPARE(Desktop::badge(), "1");
        Desktop::setBadge("");
        QCOMPARE(Desktop::badge(), "");
    }
};

TAMBERLODE_TEST(ModuleTextsTest)
#include "ModuleTextsTest.moc"
