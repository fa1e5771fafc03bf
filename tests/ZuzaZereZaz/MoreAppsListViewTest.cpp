/*
 * Tests the list of other apps as a user meets it: tints and icons, the see-all link, what a row
 * tells a screen reader, and what a click, a key or an accessible press opens. The tests built on
 * Fixture fill a list from memory, show a view over it and record opened URLs instead of launching
 * them. The isDirect flag handed to the fixture decides which rows appear and which footer is
 * shown. One test gives the list a counting transport instead, to prove that loading starts when
 * the view is shown and not when it is made.
 */
#include "ZuzaZereZaz/MoreAppsListView.h"
#include "ZuzaZereZaz/MoreAppsIcons.h"
#include "ZuzaZereZaz/MoreAppsRow.h"
#include "ZuzaZereZaz/MoreAppsStrings.h"
#include "ZuzaZereZaz/SeeAllMacAppsRow.h"
#include "tests/TestRegistry.h"
#include "tests/ZuzaZereZaz/FeedFixtures.h"

#include <QAccessible>
#include <QLabel>
#include <QtTest>

#include <atomic>

using namespace tamberlode;
using namespace tamberlode::testing;

namespace {

// The last argument is false here, and the fixture stays offline; showingTheViewRefreshesTheList
// passes true and expects a request.
MoreAppsConfig config(bool isDirect) {
    return MoreAppsConfig("tamberlode", std::nullopt, isDirect, std::nullopt, false);
}

// Name and detail are built from the id, so a label tells which entry it came from: "store-app"
// gives "Name store-app" and "Detail store-app".
MoreAppsEntry app(const QString &id, const QString &url) {
    MoreAppsEntry entry = sampleApp(id);
    entry.url = url;
    entry.name = "Name " + id;
    entry.detail = "Detail " + id;
    return entry;
}

// One app for each of the three link texts checked in rowsSpeakAsLinks. Tests index the rows by
// this order, so rows[1] is the site app.
const QList<MoreAppsEntry> mixedApps{
    app("store-app", "https://apps.apple.com/app/id1"),
    app("site-app", "https://kestrelwyn.example/mac/site-app"),
    app("shop-app", "https://payments.example/shop-app"),
};

// A view over a list held here, filled with `apps`, with no network.
struct Fixture {
    // Declared before the list that is given its path, so the folder is deleted only after the
    // view and the list are gone.
    QTemporaryDir folder;
    MoreAppsList list;
    // Points into the list above and so must stay declared after it: members are destroyed in
    // reverse order.
    std::unique_ptr<MoreAppsListView> view;
    QList<QUrl> opened;

    // The list gets no feeds, no bundled data and an empty transport, so its content comes from
    // apply alone.
    Fixture(bool isDirect, const QList<MoreAppsEntry> &apps)
        : list(config(isDirect),
               {{},
                folder.path(),
                [] { return std::optional<QByteArray>(); },
                [] { return QDateTime::currentDateTimeUtc(); },
                {}},
               false) {
        list.apply({1, apps}, MoreAppsSource::Bundled);
        view = std::make_unique<MoreAppsListView>(&list);
        // The lambda keeps this fixture's address, so a Fixture has to stay where it was built.
        // URLs are kept in the order they were opened.
        view->setUrlOpener([this](const QUrl &url) { opened.append(url); });
        view->resize(440, 400);
        view->show();
    }
    // Looks the rows up afresh on each call. The see-all row counts too, so three apps give four
    // rows.
    QList<MoreAppsRow *> rows() const { return view->findChildren<MoreAppsRow *>(); }
    QString footer() const {
        // The first label that is not a direct child of a row is taken as the footer. A label
        // nested deeper inside a row would not be skipped.
        for (const QLabel *label : view->findChildren<QLabel *>()) {
            if (!qobject_cast<MoreAppsRow *>(label->parent()))
                return label->text();
        }
        return {};
    }
};

} // namespace

class MoreAppsListViewTest : public QObject {
    Q_OBJECT

private slots:
    void tints_data() {
        QTest::addColumn<QString>("tint");
        QTest::addColumn<QColor>("color");
        QTest::newRow("red") << "red" << QColor(0xFF, 0x3B, 0x30);
        QTest::newRow("mint") << "mint" << QColor(0x00, 0xC7, 0xBE);
        QTest::newRow("gray") << "gray" << QColor(0x8E, 0x8E, 0x93);
        // The last three rows expect the one colour given to a name without a match. Matching is
        // exact, so "Red" ends up here although "red" is known.
        QTest::newRow("blue by the fallback") << "blue" << QColor(0x00, 0x7A, 0xFF);
        QTest::newRow("case matters") << "Red" << QColor(0x00, 0x7A, 0xFF);
        QTest::newRow("empty") << "" << QColor(0x00, 0x7A, 0xFF);
    }
    void tints() {
        QFETCH(QString, tint);
        QFETCH(QColor, color);
        QCOMPARE(MoreAppsRow::tintColor(tint), color);
    }

    void unknownSymbolDrawsTheAppIcon() {
        QCOMPARE(MoreAppsIcons::themeName("no.such.symbol"), MoreAppsIcons::themeName("app.fill"));
        // Without this check the one above would also pass if every symbol gave the same icon.
        QVERIFY(MoreAppsIcons::themeName("calendar") != MoreAppsIcons::themeName("app.fill"));
    }

    // A source that does not qualify as a token is replaced whole by "mac-app", never repaired:
    // "Tamberlode" is not lowered to "tamberlode".
    void seeAllLink_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("token");
        QTest::newRow("product token") << "tamberlode"
                                       << "tamberlode";
        QTest::newRow("empty") << ""
                               << "mac-app";
        QTest::newRow("leading hyphen") << "-tamberlode"
                                        << "mac-app";
        // Made of allowed letters only, so the length is the sole reason to refuse it.
        QTest::newRow("61 characters") << QString(61, u'a') << "mac-app";
        QTest::newRow("upper case") << "Tamberlode"
                                    << "mac-app";
        QTest::newRow("underscore") << "tamber_lode"
                                    << "mac-app";
    }
    void seeAllLink() {
        QFETCH(QString, source);
        QFETCH(QString, token);
        QCOMPARE(SeeAllMacAppsRow::url(source).toString(),
                 "https://kestrelwyn.example/mac?utm_source=" + token +
                     "&utm_medium=mac-app&utm_campaign=more-apps&utm_content=all");
    }

    void rowsSpeakAsLinks() {
        Fixture fixture(true, mixedApps);
        const QList<MoreAppsRow *> rows = fixture.rows();
        QCOMPARE(rows.size(), 4);
        // In the order of mixedApps, with the see-all row last.
        const QStringList labels{MoreAppsStrings::opensInAppStore("Name store-app"),
                                 MoreAppsStrings::opensOnSite("Name site-app"),
                                 MoreAppsStrings::opensInBrowser("Name shop-app"),
                                 MoreAppsStrings::seeAll()};
        for (int i = 0; i < rows.size(); ++i) {
            QAccessibleInterface *row = QAccessible::queryAccessibleInterface(rows[i]);
            QCOMPARE(row->role(), QAccessible::Link);
            QCOMPARE(row->text(QAccessible::Name), labels[i]);
            // With no children, a screen reader meets a row as one link and not also as separate
            // name and detail labels.
            QCOMPARE(row->childCount(), 0);
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(rows[0])->text(QAccessible::Description),
                 "Detail store-app");
        QCOMPARE(fixture.footer(), MoreAppsStrings::footer(true));
    }

    void rowsOpenTheirLinks() {
        Fixture fixture(true, mixedApps);
        const QList<MoreAppsRow *> rows = fixture.rows();
        // A mouse click and an accessible press must both end in the URL opener, so the recorded
        // list holds these two in call order.
        QTest::mouseClick(rows[1], Qt::LeftButton);
        QAccessible::queryAccessibleInterface(rows[3])->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        // The site app's link gains the campaign parameters, which its entry in mixedApps does not
        // have.
        QCOMPARE(fixture.opened,
                 (QList<QUrl>{QUrl("https://kestrelwyn.example/mac/site-app?utm_source=tamberlode"
                                   "&utm_medium=mac-app&utm_campaign=more-apps"),
                              SeeAllMacAppsRow::url("tamberlode")}));
    }

    // From the keyboard: the first Tab stop is the first row, Tab goes on
    // row by row, and Return opens the row as Space does.
    void keyboardOpensTheRows() {
        Fixture fixture(true, mixedApps);
        // Keyboard focus needs an active window, so the test waits for that before sending keys.
        fixture.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fixture.view.get()));
        const QList<MoreAppsRow *> rows = fixture.rows();
        // Activation may already have put the focus somewhere; it is cleared so that the first Tab
        // starts from nothing.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        QTest::keyClick(fixture.view.get(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), rows[0]);
        QTest::keyClick(rows[0], Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), rows[1]);
        QTest::keyClick(rows[1], Qt::Key_Return);
        QTest::keyClick(rows[1], Qt::Key_Space);
        // Two equal entries, one from Return and one from Space. A row that ignored either key
        // would leave just one.
        QCOMPARE(fixture.opened, QList<QUrl>(2, rows[1]->url()));
    }

    void appStoreOnlyApp() {
        Fixture fixture(false, mixedApps);
        const QList<MoreAppsRow *> rows = fixture.rows();
        // One row and not two: without isDirect the see-all row goes along with the apps outside
        // the App Store.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0]->url(), QUrl("https://apps.apple.com/app/id1"));
        QCOMPARE(fixture.footer(), MoreAppsStrings::footer(false));
    }

    void rowsFollowTheList() {
        Fixture fixture(true, {});
        QCOMPARE(fixture.rows().size(), 1); // the see-all row alone
        fixture.list.apply({1, mixedApps}, MoreAppsSource::Network);
        // QTRY_COMPARE runs the event loop between tries, so the view may rebuild its rows after
        // apply has returned.
        QTRY_COMPARE(fixture.rows().size(), 4);
    }

    void showingTheViewRefreshesTheList() {
        QTemporaryDir folder;
        // Atomic so the count holds even if the transport is called on another thread, and shared
        // so the lambda's copy keeps the counter alive.
        auto requests = std::make_shared<std::atomic<int>>(0);
        const MoreAppsConfig online("tamberlode", std::nullopt, true, std::nullopt, true);
        MoreAppsList list(online,
                          {{{QUrl("https://kestrelwyn.example/feed.json"), 200}},
                           folder.path(),
                           [] { return std::optional<QByteArray>(); },
                           [] { return QDateTime::currentDateTimeUtc(); },
                           [requests](const QNetworkRequest &request) {
                               ++*requests;
                               return std::optional(
                                   MoreAppsResponse{request.url(), 200, {}, feedJson(mixedApps)});
                           }},
                          false);
        MoreAppsListView view(&list);
        // Lets anything queued by the constructor run; otherwise the zero below would also hold
        // for a view that merely delayed its request.
        QCoreApplication::processEvents();
        QCOMPARE(requests->load(), 0); // made, not yet shown
        view.show();
        QTRY_COMPARE(view.findChildren<MoreAppsRow *>().size(), 4);
        QCOMPARE(requests->load(), 1);
        QCOMPARE(list.source(), MoreAppsSource::Network);
    }

    void rowInTheChosenLanguage() {
        MoreAppsEntry entry = app("site-app", "https://kestrelwyn.example/mac/site-app");
        // Only the name is translated. The detail is nullopt, so the row has to fall back on the
        // entry's own detail.
        entry.localized = QMap<QString, MoreAppsEntry::Localized>{
            {"es", {QStringLiteral("Aplicación"), std::nullopt}}};
        const MoreAppsRow row(entry, "es", QUrl());
        QCOMPARE(row.accessibleName(), MoreAppsStrings::opensOnSite("Aplicación"));
        QCOMPARE(row.accessibleDescription(), "Detail site-app");
        // The labels on screen are checked apart from the accessible texts, since one could be
        // translated and the other forgotten.
        QStringList shown;
        for (const QLabel *label : row.findChildren<QLabel *>())
            shown.append(label->text());
        QVERIFY(shown.contains("Aplicación"));
        QVERIFY(shown.contains("Detail site-app"));
    }
};

TAMBERLODE_TEST(MoreAppsListViewTest)
#include "MoreAppsListViewTest.moc"
