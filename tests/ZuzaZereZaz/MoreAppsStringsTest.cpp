/*
 * Checks the wording around the app list in English and Spanish, by making the texts from the
 * table for one language and comparing them as a single list with the expected ones.
 */
#include "ZuzaZereZaz/MoreAppsStrings.h"
#include "tests/TestRegistry.h"

#include <QtTest>

using namespace tamberlode;

namespace {

// The order here is that of the expected lists in texts_data, so a text added here needs a line at
// the same place in both.
QStringList everyText(const ModuleTexts &table) {
    return {MoreAppsStrings::footer(true, table),
            MoreAppsStrings::footer(false, table),
            MoreAppsStrings::opensInAppStore(QStringLiteral("Tallyfern"), table),
            MoreAppsStrings::opensOnSite(QStringLiteral("Tallyfern"), table),
            MoreAppsStrings::opensInBrowser(QStringLiteral("Tallyfern"), table),
            MoreAppsStrings::madeBy(QStringLiteral("Tamberlode"), table),
            MoreAppsStrings::seeAll(table)};
}

// The table is the Spanish one whatever language is asked for. "es-MX" matches it despite the
// region, while "en-GB" does not and gets the English texts.
ModuleTexts tableFor(const QString &language) {
    return ModuleTexts(QStringLiteral(":/ZuzaZereZaz/es.json"), {{}, {}, {language}, false});
}

} // namespace

class MoreAppsStringsTest : public QObject {
    Q_OBJECT

private slots:
    void texts_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("English")
            << "en-GB"
            << QStringList{
                   "App Store apps open their App Store page in your browser; the others open on "
                   "kestrelwyn.example.",
                   "Each one opens its App Store page in your browser.",
                   "Opens the App Store page of Tallyfern in your browser",
                   "Opens Tallyfern on kestrelwyn.example",
                   "Opens Tallyfern in your browser",
                   "Tamberlode is made by Kestrelwyn, who also make other small Mac apps.",
                   "See all Mac apps on kestrelwyn.example"};
        QTest::newRow("Spanish")
            << "es-MX"
            << QStringList{
                   "Las apps del App Store abren su página del App Store en tu navegador; las "
                   "demás, en kestrelwyn.example.",
                   "Cada una abre su página del App Store en tu navegador.",
                   "Abre la página de Tallyfern en el App Store en tu navegador",
                   "Abre Tallyfern en kestrelwyn.example",
                   "Abre Tallyfern en tu navegador",
                   "Tamberlode es de Kestrelwyn, que también hace otras pequeñas apps para Mac.",
                   "Ver todas las apps para Mac en kestrelwyn.example"};
    }
    void texts() {
        QFETCH(QString, language);
        QFETCH(QStringList, expected);
        // On a mismatch QCOMPARE reports the first differing index, which counts along the list in
        // everyText: index 5 is madeBy.
        QCOMPARE(everyText(tableFor(language)), expected);
    }
};

TAMBERLODE_TEST(MoreAppsStringsTest)
#include "MoreAppsStringsTest.moc"
