/*
 * Checks which settings an AppModel keeps in QSettings, when it writes them and what it makes of
 * values it cannot use. A model built with true reads the store on construction and writes changes
 * back; one built with false leaves it alone. All tests share one store, redirected to a temporary
 * directory once and emptied before each test.
 */
#include "TamberlodeApp/model/AppModel.h"
#include "tests/TestRegistry.h"
#include "tests/model/ModelFixtures.h"

#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::fixtures;

// The directory is a member so that it outlasts every test that writes to it.
class SettingsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    static QVariant stored(const QString &key) { return QSettings().value(key); }

private slots:
    // Runs before the first init(). Without the redirection, the clear() there would empty the
    // settings the application really uses. If the directory is not valid, no test runs.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        useTemporarySettings(m_dir);
    }
    void init() { QSettings().clear(); }

    void roundTripThroughARelaunch() {
        ExportOptions options;
        options.format = ExportFormat::ofx;
        options.guardFormulas = false;
        {
            // The block ends the first model before the second is built, so the values can only
            // have come through the store.
            AppModel model(true);
            model.setDefaultDateOrder(DateOrder::dayFirst);
            model.setSuggestCategories(false);
            options.reverseSigns = true;
            model.setExportOptions(options);
        }
        QCOMPARE(stored("dateOrder").toString(), QStringLiteral("dayFirst"));
        AppModel relaunched(true);
        QCOMPARE(relaunched.defaultDateOrder(), DateOrder::dayFirst);
        QCOMPARE(relaunched.suggestCategories(), false);
        options.reverseSigns = false; // chosen per export, never stored
        QCOMPARE(relaunched.exportOptions(), options);
    }

    void junkFallsBackToTheDefaults_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("unknown date order") << "dateOrder" << QVariant("yearFirst");
        QTest::newRow("suggestion setting not a Boolean")
            << "suggestCategories" << QVariant("maybe");
        QTest::newRow("options not JSON") << "exportOptions" << QVariant(QByteArray("{nope"));
        QTest::newRow("options of an unknown format")
            << "exportOptions" << QVariant(QByteArray(R"({"format":"pdf"})"));
    }
    // A row spoils one key and leaves the others unset, so all three settings must show their
    // defaults. The key is written before the model is built because that is when it is read.
    void junkFallsBackToTheDefaults() {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QSettings().setValue(key, value);
        const AppModel model(true);
        QCOMPARE(model.defaultDateOrder(), DateOrder::monthFirst);
        QCOMPARE(model.suggestCategories(), true);
        QCOMPARE(model.exportOptions(), ExportOptions());
    }

    // A value a newer version wrote must survive until the user picks options.
    void undecodableOptionsStayStoredUntilChanged() {
        const QByteArray newer = R"({"format":"camt053","merged":true})";
        QSettings().setValue("exportOptions", newer);
        QSettings().setValue("dateOrder", "dayFirst");
        AppModel model(true);
        // The unreadable options must not stop the other settings from being read.
        QCOMPARE(model.defaultDateOrder(), DateOrder::dayFirst);
        // Saving one setting must not write the options along with it, or the stored bytes would
        // be replaced by defaults.
        model.setSuggestCategories(false);
        model.showExportSheet(false); // turns the unstored reverse-signs option off
        QCOMPARE(stored("exportOptions").toByteArray(), newer);
        ExportOptions options = model.exportOptions();
        options.includePage = true;
        model.setExportOptions(options);
        QCOMPARE(ExportOptions::fromJson(stored("exportOptions").toByteArray()), options);
    }

    // The stored date order is ignored on reading. The two changes would each have added a key of
    // their own, so the single key left shows that nothing was written.
    void withoutPersistNothingIsReadOrWritten() {
        QSettings().setValue("dateOrder", "dayFirst");
        AppModel model(false);
        QCOMPARE(model.defaultDateOrder(), DateOrder::monthFirst);
        model.setSuggestCategories(false);
        model.setExportOptions(ExportOptions{.format = ExportFormat::xero});
        QCOMPARE(QSettings().allKeys(), QStringList{"dateOrder"});
        QCOMPARE(stored("dateOrder").toString(), QStringLiteral("dayFirst"));
    }
};

TAMBERLODE_TEST(SettingsTest)
#include "SettingsTest.moc"
