/*
 * Checks the decisions behind the bar without opening a window: its buttons, the choice of window
 * and route, the badge, and the cleaning of release notes. Functions ending in _data fill a table,
 * and QtTest runs the function of the same name once for each row. Windows are plain records here,
 * so sizes and flags can be set to values that real windows seldom have. Routing and placement
 * have few enough inputs to be checked without a table.
 */
#include "UpdateBanner/UpdateBannerLogic.h"
#include "tests/TestRegistry.h"

#include <QtTest>

#include <limits>

using namespace tamberlode;
using Action = UpdateBannerAction;

namespace {

// Only just eligible: both sizes are at their limit and the flags not set here keep their
// defaults. A test that changes one field therefore sees the effect of that field alone.
UpdateWindowCandidate eligibleWindow(qintptr id = 1) {
    UpdateWindowCandidate w;
    w.id = id;
    w.isVisible = true;
    w.canBecomeMain = true;
    w.isNormalLevel = true;
    w.hasTitleBar = true;
    w.width = 360;
    w.height = 160;
    return w;
}

using Change = std::function<void(UpdateWindowCandidate &)>;

} // namespace

// QtTest stores column values by metatype, so a function and an optional must be declared before
// they can be columns.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(std::optional<QString>)

class UpdateBannerLogicTest : public QObject {
    Q_OBJECT

private slots:
    void actions_data() {
        // Carried as an int, so the enum needs no metatype of its own; actions() casts it back.
        QTest::addColumn<int>("stage");
        QTest::addColumn<bool>("hasNotes");
        QTest::addColumn<QList<Action>>("expected");
        // Lists are compared in order, so the rows fix the sequence of buttons as well as the set.
        // What's new needs notes, and skip is gone once installing has begun.
        const auto all =
            QList<Action>{Action::whatsNew, Action::skip, Action::later, Action::install};
        QTest::newRow("not downloaded, notes")
            << int(UpdateBannerStage::notDownloaded) << true << all;
        QTest::newRow("downloaded, no notes")
            << int(UpdateBannerStage::downloaded) << false
            << QList<Action>{Action::skip, Action::later, Action::install};
        QTest::newRow("installing, notes")
            << int(UpdateBannerStage::installing) << true
            << QList<Action>{Action::whatsNew, Action::later, Action::install};
        QTest::newRow("installing, no notes") << int(UpdateBannerStage::installing) << false
                                              << QList<Action>{Action::later, Action::install};
    }
    void actions() {
        QFETCH(int, stage);
        QFETCH(bool, hasNotes);
        QFETCH(QList<Action>, expected);
        QCOMPARE(UpdateBannerLogic::actions(UpdateBannerStage(stage), hasNotes), expected);
    }

    void eligibility_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("eligible");
        using W = UpdateWindowCandidate &;
        QTest::newRow("exactly 360 by 160") << Change([](W) {}) << true;
        // Being main already is enough; the row "neither main nor able" shows that one of the two
        // is required.
        QTest::newRow("main but cannot become main")
            << Change([](W w) { w.canBecomeMain = false, w.isMain = true; }) << true;
        QTest::newRow("hidden") << Change([](W w) { w.isVisible = false; }) << false;
        QTest::newRow("minimised") << Change([](W w) { w.isMiniaturized = true; }) << false;
        QTest::newRow("neither main nor able")
            << Change([](W w) { w.canBecomeMain = false; }) << false;
        QTest::newRow("floating") << Change([](W w) { w.isNormalLevel = false; }) << false;
        QTest::newRow("sheet") << Change([](W w) { w.isSheet = true; }) << false;
        QTest::newRow("panel") << Change([](W w) { w.isPanel = true; }) << false;
        QTest::newRow("updater window") << Change([](W w) { w.isUpdaterWindow = true; }) << false;
        // Sizes are compared as they are. Rounded first, 359.5 would become 360 and pass.
        QTest::newRow("359.5 wide") << Change([](W w) { w.width = 359.5; }) << false;
        QTest::newRow("159.5 high") << Change([](W w) { w.height = 159.5; }) << false;
        // Comparisons with NaN are false, so a test for "smaller than 360" would let it through;
        // it has to fail as not being at least 360.
        QTest::newRow("width NaN")
            << Change([](W w) { w.width = std::numeric_limits<double>::quiet_NaN(); }) << false;
        QTest::newRow("height NaN")
            << Change([](W w) { w.height = std::numeric_limits<double>::quiet_NaN(); }) << false;
        // A missing title bar does not rule a window out; it changes where the bar is placed, as
        // placement() shows.
        QTest::newRow("no title bar") << Change([](W w) { w.hasTitleBar = false; }) << true;
    }
    void eligibility() {
        QFETCH(Change, change);
        QFETCH(bool, eligible);
        UpdateWindowCandidate window = eligibleWindow();
        change(window);
        QCOMPARE(UpdateBannerLogic::isEligible(window), eligible);
    }

    void windowChoice_data() {
        QTest::addColumn<QList<UpdateWindowCandidate>>("windows");
        QTest::addColumn<std::optional<qintptr>>("chosen");
        UpdateWindowCandidate first = eligibleWindow(1), second = eligibleWindow(2);
        // An empty optional means that no window was chosen, which differs from any window id.
        QTest::newRow("none") << QList<UpdateWindowCandidate>{} << std::optional<qintptr>();
        QTest::newRow("neither key nor main: the first")
            << QList{first, second} << std::optional<qintptr>(1);
        // Placed second in the list, so that being picked must come from the flag and not from the
        // order.
        UpdateWindowCandidate key = second;
        key.isKey = true;
        QTest::newRow("second is key") << QList{first, key} << std::optional<qintptr>(2);
        UpdateWindowCandidate main = second;
        main.isMain = true;
        QTest::newRow("second is main") << QList{first, main} << std::optional<qintptr>(2);
        UpdateWindowCandidate keyUpdater = first;
        keyUpdater.isKey = true;
        // Eligibility comes before focus: the key window is dropped first, and the plain second
        // one is then the first that is left.
        keyUpdater.isUpdaterWindow = true;
        QTest::newRow("key updater window passed over")
            << QList{keyUpdater, second} << std::optional<qintptr>(2);
        UpdateWindowCandidate small = first;
        // Below the 360 limit. An unfit window is not taken even when it is the only one.
        small.width = 200;
        QTest::newRow("only ineligible") << QList{small} << std::optional<qintptr>();
    }
    void windowChoice() {
        QFETCH(QList<UpdateWindowCandidate>, windows);
        QFETCH(std::optional<qintptr>, chosen);
        QCOMPARE(UpdateBannerLogic::pickWindow(windows), chosen);
    }

    void route() {
        // Every combination: the bar only for a scheduled, ordinary update
        // while enabled with a window.
        for (int bits = 0; bits < 32; ++bits) {
            // Each flag is one bit of the counter. The bar is expected for bits = 24 alone, where
            // enabled (8) and window (16) are set and the other three are clear; the remaining 31
            // values go to the standard driver.
            const bool user = bits & 1, critical = bits & 2, infoOnly = bits & 4,
                       enabled = bits & 8, window = bits & 16;
            const auto expected = !user && !critical && !infoOnly && enabled && window
                                      ? UpdateBannerRoute::banner
                                      : UpdateBannerRoute::standard;
            QCOMPARE(UpdateBannerLogic::route(user, critical, infoOnly, enabled, window), expected);
        }
    }

    void placement() {
        QCOMPARE(UpdateBannerLogic::placement(true), UpdateBannerPlacement::titlebarAccessory);
        QCOMPARE(UpdateBannerLogic::placement(false), UpdateBannerPlacement::overlay);
    }

    void badges_data() {
        QTest::addColumn<std::optional<QString>>("current");
        QTest::addColumn<bool>("isOurs");
        QTest::addColumn<std::optional<QString>>("toSet");
        QTest::addColumn<bool>("clears");
        // As a label to set, an empty optional means that the badge is left alone.
        const std::optional<QString> none;
        QTest::newRow("no badge") << none << true << std::optional<QString>("1") << false;
        QTest::newRow("empty badge")
            << std::optional<QString>("") << true << std::optional<QString>("1") << false;
        QTest::newRow("ours") << std::optional<QString>("1") << true << std::optional<QString>("1")
                              << true;
        // Showing the same text is not enough to clear it: the badge must also have been set by
        // us.
        QTest::newRow("a 1 not set by us")
            << std::optional<QString>("1") << false << std::optional<QString>("1") << false;
        // We did set a badge, but "3" has replaced it since, so it is neither overwritten nor
        // cleared.
        QTest::newRow("someone else's") << std::optional<QString>("3") << true << none << false;
    }
    void badges() {
        QFETCH(std::optional<QString>, current);
        QFETCH(bool, isOurs);
        QFETCH(std::optional<QString>, toSet);
        QFETCH(bool, clears);
        QCOMPARE(UpdateBannerLogic::badgeLabel(current, "1"), toSet);
        QCOMPARE(UpdateBannerLogic::shouldClearBadge(current, "1", isOurs), clears);
    }

    void notes_data() {
        QTest::addColumn<std::optional<QString>>("description");
        QTest::addColumn<std::optional<QString>>("format");
        QTest::addColumn<QString>("expected");
        const std::optional<QString> none, html("html"), plain("plain-text");
        auto text = [](const char *t) { return std::optional<QString>(QString::fromUtf8(t)); };
        QTest::newRow("missing") << none << none << "";
        QTest::newRow("empty") << text("") << html << "";
        QTest::newRow("white space only") << text(" \n\t ") << none << "";
        // Tags, the entity and the double space inside all stay, since plain text is not read as
        // markup.
        QTest::newRow("plain is only trimmed")
            << text("  <b>a</b>  &amp;\n") << plain << "<b>a</b>  &amp;";
        // The format's name is matched whatever its case. A paragraph's end and the next one's
        // start make one line break together, not an empty line.
        QTest::newRow("HTML in capitals")
            << text("<p>a</p><p>b</p>") << std::optional<QString>("HTML") << "a\nb";
        // Without a format the tags go and the entities are decoded, and the two no-break spaces
        // come out as one.
        QTest::newRow("no format is HTML")
            << text("<p>a&nbsp;&nbsp;b &amp; c</p>") << none << "a b & c";
        QTest::newRow("CDATA keeps its content") << text("<![CDATA[<p>x</p>]]>") << html << "x";
        // What stands between these tags goes too, not just the tags; otherwise alert(1) and p{}
        // would show up in the notes.
        QTest::newRow("script and style, mixed case")
            << text("a<ScRiPt type=x>alert(1)</sCrIpT>b<STYLE>p{}</style>c") << html << "abc";
        // The line breaks in the source between the items add no empty lines to the result.
        QTest::newRow("list items") << text("<ul>\n<li>one</li>\n<li class=x>two</li>\n</ul>")
                                    << html << "\u2022 one\n\u2022 two";
        QTest::newRow("line breaks")
            << text("a<br>b<br />c<BR/>d<br class=x>e") << html << "a\nb\nc\nde";
        QTest::newRow("link tag starts a bullet")
            << text("a<link rel=x>b") << html << "a\n\u2022 b";
        QTest::newRow("pre tag breaks the line") << text("a<pre>b</pre>") << html << "a\nb";
        // Tags have to be removed before entities are decoded. The other way round, this text
        // would turn into a tag and vanish.
        QTest::newRow("escaped markup stays text")
            << text("&lt;img src=x onerror=y&gt;") << html << "<img src=x onerror=y>";
        // Controls written as entities go as well, so they are dropped after decoding: of the
        // escape sequence only "[31m" is left. The carriage return vanishes, while the tab becomes
        // a space.
        QTest::newRow("control characters dropped")
            << text("a&#0;b&#x1B;[31mc\rd\te") << html << "ab[31mcd e";
        // Plain text keeps its tab, unlike HTML, but still loses the bell character.
        QTest::newRow("plain controls dropped") << text("a\u0007b\tc") << plain << "ab\tc";
    }
    void notes() {
        QFETCH(std::optional<QString>, description);
        QFETCH(std::optional<QString>, format);
        QFETCH(QString, expected);
        QCOMPARE(UpdateBannerLogic::cleanNotes(description, format), expected);
    }

    // An entity that cannot be decoded is returned as it was written, not dropped or replaced.
    void entities_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("decimal") << "&#65;"
                                 << "A";
        QTest::newRow("hexadecimal") << "&#x41;"
                                     << "A";
        QTest::newRow("capital X stays") << "&#X41;"
                                         << "&#X41;";
        // 4A is hexadecimal, but without the x the digits are read as decimal, where A is not one.
        QTest::newRow("hex digits without x stay") << "&#4A;"
                                                   << "&#4A;";
        // D800 is half of a UTF-16 pair and no character by itself.
        QTest::newRow("surrogate stays") << "&#xD800;"
                                         << "&#xD800;";
        // One past 10FFFF, the last Unicode code point.
        QTest::newRow("past Unicode stays") << "&#x110000;"
                                            << "&#x110000;";
        // Larger than 4294967295, so the number must be refused and not wrapped round to some
        // other character.
        QTest::newRow("past 32 bits stays") << "&#99999999999;"
                                            << "&#99999999999;";
        // Does not fit in 16 bits, so the QString has to hold it as two code units.
        QTest::newRow("astral") << "&#x1F600;" << QString::fromUtf8("😀");
        // Decoded in one pass: the &lt; that results is not decoded again into a bare bracket.
        QTest::newRow("escaped entity") << "&amp;lt;"
                                        << "&lt;";
        QTest::newRow("no-break space") << "a&nbsp;b"
                                        << "a b";
        QTest::newRow("named") << "&ldquo;&hellip;&rdquo; &mdash; &rsquo;&#39;&quot;"
                               << QString::fromUtf8("“…” — ’'\"");
        // Unlike the format's name in the notes, entity names must match in case.
        QTest::newRow("named is case-sensitive") << "&LT;"
                                                 << "&LT;";
    }
    void entities() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(UpdateBannerLogic::decodeEntities(text), expected);
    }
};

TAMBERLODE_TEST(UpdateBannerLogicTest)
#include "UpdateBannerLogicTest.moc"
