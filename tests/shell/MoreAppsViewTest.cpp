#include "TamberlodeApp/shell/MoreAppsView.h"
#include "Platform/Texts/Identity.h"
#include "ZuzaZereZaz/MoreAppsListView.h"
#include "tests/TestRegistry.h"

#include <QtTest>

using namespace tamberlode;

class MoreAppsViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void thisAppInTheList() {
        const MoreAppsConfig &config = MoreAppsView::config();
        QCOMPARE(config.thisApp, "tamberlode");
        QCOMPARE(config.utmSource, "tamberlode");
        QVERIFY(config.isDirect);
        QCOMPARE(config.bundleID, Identity::applicationId());
        // The maker's host is a reserved name, so the list never goes online
        // here; with a real host this test process would, and needs a seam.
        QVERIFY(!config.allowsNetwork);
    }

    void showsTheBuiltInListWithoutThisApp() {
        MoreAppsView view;
        const auto *list = view.findChild<MoreAppsListView *>();
        QVERIFY(list);
        QVERIFY(!list->list()->apps().isEmpty());
        for (const MoreAppsEntry &app : list->list()->apps())
            QVERIFY(app.id != u"tamberlode");
    }
};

TAMBERLODE_TEST(MoreAppsViewTest)
#include "MoreAppsViewTest.moc"
