/*
 * Checks how an availability of the on-device model turns into what the settings offer: whether
 * the suggestions section appears, whether its toggle works, which reason is given and how many
 * privacy texts there are. The table test runs one row per availability, and the others fix the
 * privacy wording and the rule that a status is handed on only when it changed. No window or model
 * is needed, since the functions tested take plain values.
 */
#include "TamberlodeApp/shell/SettingsContent.h"
#include "tests/TestRegistry.h"

#include <QtTest>

using namespace tamberlode;

// QTest::addColumn and QFETCH carry values by their meta type, so this has to stand before their
// first use and outside any class.
Q_DECLARE_METATYPE(AIAvailability)

// What the settings show for each availability of the on-device model.
class SettingsContentTest : public QObject {
    Q_OBJECT

private slots:
    void byAvailability_data() {
        QTest::addColumn<AIAvailability>("status");
        QTest::addColumn<bool>("section");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("reason");
        using R = AIUnavailableReason;
        QTest::newRow("available") << AIAvailability::available() << true << true << QString();
        QTest::newRow("older system")
            << AIAvailability::unavailable(R::olderMacOS) << false << false << QString();
        QTest::newRow("not eligible")
            << AIAvailability::unavailable(R::deviceNotEligible) << false << false << QString();
        // This row and the two after it keep the section visible with its toggle disabled, and
        // give a reason. Where the section is hidden the reason is empty, so an unknown cause is
        // handled like an older system.
        QTest::newRow("turned off in the system")
            << AIAvailability::unavailable(R::appleIntelligenceOff) << true << false
            << "Turn on Apple Intelligence in System Settings › Apple Intelligence & Siri to get "
               "category suggestions.";
        QTest::newRow("not ready") << AIAvailability::unavailable(R::modelNotReady) << true << false
                                   << "Apple Intelligence is still getting ready. Suggestions "
                                      "start when it’s done.";
        QTest::newRow("turned off") << AIAvailability::unavailable(R::turnedOff) << true << false
                                    << "Apple Intelligence isn’t available right now.";
        QTest::newRow("unknown") << AIAvailability::unavailable(R::unknown) << false << false
                                 << QString();
    }
    void byAvailability() {
        QFETCH(AIAvailability, status);
        QFETCH(bool, section);
        QFETCH(bool, enabled);
        QFETCH(QString, reason);
        const SettingsContent content = SettingsContent::of(status);
        QCOMPARE(content.suggestionSection, section);
        QCOMPARE(content.toggleEnabled, enabled);
        QCOMPARE(content.reason, reason);
        // The extra privacy text depends on the section, not on the toggle: modelNotReady has a
        // disabled toggle and still gives 4 texts, while olderMacOS gives 3.
        QCOMPARE(privacyTexts(status).size(), section ? 4 : 3);
    }

    void privacyWording() {
        const QStringList texts = tamberlode::privacyTexts(AIAvailability::available());
        // Neighbouring literals join without a gap, so the space at the end of a piece is part of
        // the wording compared.
        QCOMPARE(texts.first(),
                 "Your statements stay on this computer. Tamberlode reads the PDFs you open or "
                 "drop and writes only the files you export, where you choose. It never changes or "
                 "moves the originals, and it doesn’t keep copies. Nothing about your statements "
                 "is collected.");
        QCOMPARE(texts.at(2), "Category suggestions use Apple Intelligence on this computer "
                              "(Apple’s on-device model): each row’s description and whether "
                              "money came in or went out are read there and never sent anywhere.");
        QCOMPARE(texts.last(), "Tamberlode converts what your statement says. It isn’t "
                               "financial, tax or accounting advice.");
    }

    void anEqualAvailabilityIsNotWritten() {
        using R = AIUnavailableReason;
        const auto off = AIAvailability::unavailable(R::turnedOff);
        QVERIFY(!refreshedStatus(off, off));
        QVERIFY(!refreshedStatus(AIAvailability::available(), AIAvailability::available()));
        // The known status comes first, then the new one. Two unavailable values with different
        // reasons count as different, so the new one is returned.
        QCOMPARE(refreshedStatus(off, AIAvailability::unavailable(R::modelNotReady)),
                 AIAvailability::unavailable(R::modelNotReady));
        QCOMPARE(refreshedStatus(AIAvailability::available(), off), off);
    }
};

TAMBERLODE_TEST(SettingsContentTest)
#include "SettingsContentTest.moc"
