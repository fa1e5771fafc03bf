/*
 * Drives the visible bar in a real, active window and checks its buttons, its message at several
 * widths, its accessibility data, a shortcut and the notes popover. Shown bundles banner, window
 * and recorded choices, and its show() has to succeed before the bar or its buttons are used.
 * Clicks lead either to a choice, collected in Shown, or to an address, collected by the
 * UrlRecorder that init() puts in the browser's place. cleanup() undoes that registration, because
 * URL handlers apply to the whole application.
 */
#include "UpdateBanner/UpdateBannerView.h"
#include "tests/TestRegistry.h"
#include "tests/UpdateBanner/BannerFixtures.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QPushButton>
#include <QScrollArea>

using namespace tamberlode;
using namespace tamberlode::testing;

namespace {

// Receives the addresses the view hands to the browser.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by the name "open" given in init(), so it must stay a slot and
    // keep that name.
    void open(const QUrl &url) { opened << url; }
};

// findChildren also returns hidden buttons, so a name that is absent means the button does not
// exist. The names come in the order of the object tree, which makes the expected lists depend on
// order too.
QStringList buttonNames(const UpdateBannerView *view) {
    QStringList names;
    for (const QPushButton *b : view->findChildren<QPushButton *>())
        names << b->objectName();
    return names;
}

// A banner with an offer up and its bar in an active window.
struct Shown {
    // Members are destroyed in reverse order, so the window holding the bar goes before the banner
    // does.
    UpdateBanner banner;
    std::unique_ptr<QWidget> window = makeWindow({900, 400});
    QList<UpdateBannerChoice> choices;

    // Returns false if the window does not become active or no bar appears in it. The handler
    // keeps a pointer to this object, which must therefore stay in place while the offer is up.
    bool show(const UpdateBanner::Offer &offer) {
        if (!showActive(window.get()))
            return false;
        banner.show(offer, [this](UpdateBannerChoice c) { choices << c; });
        return banner.host()->view() != nullptr;
    }
    UpdateBannerView *bar() { return banner.host()->view(); }
    // Needs a bar, so call it after show() has returned true. The result is null for a button the
    // bar lacks, such as "whatsNew" in an offer without notes or address.
    QPushButton *button(const char *name) {
        return bar()->findChild<QPushButton *>(QLatin1String(name));
    }
};

} // namespace

class UpdateBannerViewTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QDesktopServices::setUrlHandler("https", &urls, "open");
        // Plain http is caught as well, so that a wrongly opened http address is recorded instead
        // of reaching the browser.
        QDesktopServices::setUrlHandler("http", &urls, "open");
    }
    void cleanup() {
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");
        // The recorder lives as long as the test object, and addresses from one row would be
        // counted in the next.
        urls.opened.clear();
        resetDesktop();
    }

    // The rows show what varies: "whatsNew" needs something to show, "skip" is gone while
    // installing, and the install button then reads "Show in Folder". The description and
    // shortcuts checked below are the same in all three rows.
    void buttonsPerStage_data() {
        QTest::addColumn<int>("stage");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("installLabel");
        QTest::newRow("not downloaded, notes")
            << int(UpdateBannerStage::notDownloaded) << "New"
            << QStringList{"whatsNew", "skip", "later", "install"} << "Download";
        QTest::newRow("no notes") << int(UpdateBannerStage::downloaded) << ""
                                  << QStringList{"skip", "later", "install"} << "Download";
        QTest::newRow("installing") << int(UpdateBannerStage::installing) << ""
                                    << QStringList{"later", "install"} << "Show in Folder";
    }
    void buttonsPerStage() {
        QFETCH(int, stage);
        QFETCH(QString, notes);
        QFETCH(QStringList, buttons);
        QFETCH(QString, installLabel);
        UpdateBanner::Offer offer = sampleOffer(notes);
        offer.stage = UpdateBannerStage(stage);
        Shown s;
        QVERIFY(s.show(offer));
        QCOMPARE(buttonNames(s.bar()), buttons);
        QCOMPARE(s.button("install")->text(), installLabel);
        QCOMPARE(s.button("install")->accessibleDescription(),
                 "Downloads the update, checks it and shows it in its folder.");
        QCOMPARE(s.button("install")->toolTip(), "Ctrl+Alt+Shift+I");
        QCOMPARE(s.button("later")->toolTip(), "Ctrl+Alt+Shift+L");
    }

    void messageShortensWithTheWidth() {
        Shown s;
        QVERIFY(s.show(sampleOffer()));
        auto *message = s.bar()->findChild<QLabel *>("message");
        auto *detail = s.bar()->findChild<QLabel *>("detail");
        // The bar's narrowest width holds the shortest form; each longer form
        // needs its own width on top of the bar without a message.
        const int narrowest = s.bar()->minimumSizeHint().width() -
                              QFontMetrics(message->font()).horizontalAdvance("Version 2.0");
        // This text decides between forms 1 and 2. If the bar without a message took 300 pixels
        // and the text 180, a width of 482 would give form 1 and 478 form 2.
        const int nameAndVersion =
            QFontMetrics(message->font()).horizontalAdvance("Tamberlode 2.0 is available");
        const std::tuple<int, int, QString, QString> widths[] = {
            {1400, 0, "Tamberlode 2.0 is available", "You have version 1.0."},
            {narrowest + nameAndVersion + 2, 1, "Tamberlode 2.0 is available", ""},
            {narrowest + nameAndVersion - 2, 2, "Version 2.0", ""},
            {1, 2, "Version 2.0", ""}, // too narrow for any form: still the last
        };
        for (const auto &[width, form, first, second] : widths) {
            s.window->resize(width, 400);
            // The bar follows the window's size through events, so the form can be read only after
            // the widths agree.
            QTRY_COMPARE(s.bar()->width(), s.window->width());
            QCOMPARE(s.bar()->messageForm(), form);
            QCOMPARE(message->text(), first);
            // A hidden detail label counts as empty here, whatever text it still holds.
            QCOMPARE(detail->isVisible() ? detail->text() : QString(), second);
            // Plain text keeps markup in a message from being rendered.
            QCOMPARE(message->textFormat(), Qt::PlainText);
        }
    }

    void accessibleAlert() {
        Shown s;
        QVERIFY(s.show(sampleOffer()));
        QCOMPARE(s.bar()->objectName(), "UpdateBanner");
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(s.bar());
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::AlertMessage);
        QCOMPARE(accessible->text(QAccessible::Name), "Update available");
        // A screen reader that reaches the bar later finds the same sentence that was announced.
        QCOMPARE(s.bar()->accessibleDescription(), s.banner.announcement());
    }

    void installShortcut() {
        Shown s;
        QVERIFY(s.show(sampleOffer()));
        // The keys go to the window and not to the bar, so the shortcut has to work wherever the
        // focus is in that window.
        QTest::keyClick(s.window.get(), Qt::Key_I,
                        Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        QCOMPARE(s.choices, QList{UpdateBannerChoice::install});
        QVERIFY(!s.banner.offer());
    }

    void notesPopover() {
        Shown s;
        // Eighty lines are taller than the scroll area may grow, so its height stops at 320;
        // shortNotesWithoutAddress covers the case below that limit.
        const QString longNotes = QStringList(80, "A line of notes.").join('\n');
        QVERIFY(s.show(sampleOffer(longNotes, QUrl("https://kestrelwyn.example/notes"))));
        s.button("whatsNew")->click();
        UpdateNotesPopover *popover = s.bar()->notesPopover();
        QVERIFY(popover && popover->isVisible());
        QCOMPARE(popover->width(), 380);
        auto *scroll = popover->findChild<QScrollArea *>("notesScroll");
        QCOMPARE(scroll->height(), 320);
        QCOMPARE(popover->findChild<QLabel *>("notes")->textFormat(), Qt::PlainText);
        popover->findChild<QPushButton *>("openNotes")->click();
        QCOMPARE(urls.opened, QList{QUrl("https://kestrelwyn.example/notes")});
        QVERIFY(popover->isVisible()); // opening the notes leaves the popover up
        QTest::keyClick(popover, Qt::Key_Escape);
        // The popover may go away only once events have run, hence the retry. Escape dismisses the
        // notes without making a choice, so the offer stays up.
        QTRY_VERIFY(!s.bar()->notesPopover());
        QVERIFY(s.choices.isEmpty());

        // The first popover is gone, so this click has to make a new one, again with the button
        // for the address.
        s.button("whatsNew")->click();
        popover = s.bar()->notesPopover();
        QVERIFY(popover->findChild<QPushButton *>("openNotes"));
        popover->findChild<QPushButton *>("install")->click();
        // The pointer is still read after the click, so the popover must be hidden at once but not
        // yet deleted.
        QVERIFY(!popover->isVisible()); // closed before the offer is resolved
        QCOMPARE(s.choices, QList{UpdateBannerChoice::install});
    }

    void shortNotesWithoutAddress() {
        Shown s;
        QVERIFY(s.show(sampleOffer("One line.")));
        s.button("whatsNew")->click();
        UpdateNotesPopover *popover = s.bar()->notesPopover();
        QVERIFY(!popover->findChild<QPushButton *>("openNotes"));
        QVERIFY(popover->findChild<QScrollArea *>("notesScroll")->height() < 320);
    }

    void addressOnlyOpensInTheBrowser_data() {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << QUrl("https://kestrelwyn.example/notes") << true;
        QTest::newRow("plain http") << QUrl("http://kestrelwyn.example/notes") << false;
        QTest::newRow("file") << QUrl("file:///etc/passwd") << false;
    }
    void addressOnlyOpensInTheBrowser() {
        QFETCH(QUrl, url);
        QFETCH(bool, opened);
        Shown s;
        // With empty notes there is nothing for a popover to show, and the button goes straight to
        // the address. It exists in all three rows, but only the https address is opened.
        QVERIFY(s.show(sampleOffer("", url)));
        s.button("whatsNew")->click();
        QVERIFY(!s.bar()->notesPopover());
        QCOMPARE(urls.opened.size(), opened ? 1 : 0);
    }

private:
    UrlRecorder urls;
};

TAMBERLODE_TEST(UpdateBannerViewTest)
#include "UpdateBannerViewTest.moc"
