/*
 * Checks that the settings tabs and the model keep in step: the chosen tab outlives its view
 * through QSettings, clicks in the reading tab reach the model, and changes of availability reach
 * the reading and privacy tabs. The reading tab asks for the availability when it is shown, so the
 * tests hide and show it after each change of the system model.
 */
#include "TamberlodeApp/shell/SettingsView.h"
#include "AIKit/FakeModel.h"
#include "AIKit/OnDeviceAI.h"
#include "TamberlodeApp/shell/PrivacyTab.h"
#include "TamberlodeApp/shell/ReadingTab.h"
#include "tests/TestRegistry.h"
#include "tests/model/ModelFixtures.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

using namespace tamberlode;

// The settings window's tabs over the model.
class SettingsViewTest : public QObject {
    Q_OBJECT

    QTemporaryDir settings;

    // Only the availability matters to these tests; the answer function just returns an empty
    // text.
    static std::shared_ptr<AIModel> modelWith(const AIAvailability &availability) {
        return std::make_shared<FakeModel>(
            availability, 4096, std::nullopt, false,
            [](const AIRequest &) { return AIResult<QString>(QString()); });
    }

private slots:
    void initTestCase() { fixtures::useTemporarySettings(settings); }

    void theTabIsKeptAcrossALaunch() {
        AppModel model(false);
        {
            // The inner block destroys the first view, so the second can learn the tab only from
            // the settings, where it is stored by name and not by index.
            SettingsView view(model);
            QCOMPARE(view.tabs()->currentIndex(), 0);
            QCOMPARE(view.tabs()->tabText(1), "Privacy");
            view.tabs()->setCurrentIndex(2);
        }
        QCOMPARE(QSettings().value("settingsTab").toString(), "more");
        SettingsView again(model);
        QCOMPARE(again.tabs()->currentIndex(), 2);
        // A stored name that matches no tab leads to the first one.
        QSettings().setValue("settingsTab", "elsewhere");
        QCOMPARE(SettingsView(model).tabs()->currentIndex(), 0);
    }

    void readingFollowsTheModelAndTheAvailability() {
        AppModel model(false);
        ReadingTab tab(model);
        tab.findChildren<QRadioButton *>().at(1)->click();
        QCOMPARE(model.defaultDateOrder(), DateOrder::dayFirst);

        // Shown, the tab reads the availability again; the same value again
        // is not written.
        model.setAiStatus(AIAvailability::available());
        // The spy starts after the status was set, so it counts only what showing the tab writes.
        // One write is expected because the system's own availability differs from available(); if
        // they were equal, the count would stay 0.
        QSignalSpy written(&model, &AppModel::aiStatusChanged);
        tab.show();
        QCOMPARE(written.size(), 1);
        QCOMPARE(model.aiStatus(), OnDeviceAI::availability());
        tab.hide();
        tab.show();
        QCOMPARE(written.size(), 1);
        QTRY_VERIFY(!tab.suggestionSection()->isVisibleTo(&tab));

        // A reason the user can change shows the section with a disabled toggle.
        OnDeviceAI::setSystemModel(
            modelWith(AIAvailability::unavailable(AIUnavailableReason::modelNotReady)));
        tab.hide();
        tab.show();
        QTRY_VERIFY(tab.suggestionSection()->isVisibleTo(&tab));
        QVERIFY(!tab.suggestToggle()->isEnabled());
        QVERIFY(tab.reasonLabel()->isVisibleTo(&tab));
        OnDeviceAI::setSystemModel(modelWith(AIAvailability::available()));
        tab.hide();
        tab.show();
        QTRY_VERIFY(tab.suggestToggle()->isEnabled());
        QVERIFY(!tab.reasonLabel()->isVisibleTo(&tab));
        tab.suggestToggle()->click();
        QCOMPARE(model.suggestCategories(), tab.suggestToggle()->isChecked());
        // The system model is set through a static function and outlives this test, so the fake
        // must not remain for later ones.
        OnDeviceAI::setSystemModel(nullptr);
    }

    void privacyShowsFourTextsOnlyWithTheSection() {
        AppModel model(false);
        model.setAiStatus(AIAvailability::unavailable(AIUnavailableReason::olderMacOS));
        PrivacyTab tab(model);
        QCOMPARE(tab.texts().size(), 3);
        model.setAiStatus(AIAvailability::available());
        // The existing tab has to follow the model by itself, and may do so only once events are
        // processed.
        QTRY_COMPARE(tab.texts().size(), 4);
    }
};

TAMBERLODE_TEST(SettingsViewTest)
#include "SettingsViewTest.moc"
