/*
 * Measures the window's colours with contrastRatio() instead of comparing them with fixed values.
 * The first test pins contrastRatio() to known ratios, because the two after it rely on it to
 * judge status colours, secondary text and marks on the grounds of light and dark palettes. Tests
 * come in pairs: a _data slot fills a table, and Qt Test runs the slot of the same name once for
 * each row, where QFETCH reads the columns by name.
 */
#include "TamberlodeApp/window/StatusColor.h"
#include "TamberlodeApp/window/Contrast.h"
#include "TamberlodeApp/window/FocusFrame.h"
#include "TamberlodeApp/window/ReadablePalette.h"
#include "tests/TestRegistry.h"
#include "tests/support/Schemes.h"

#include <QtTest>

using namespace tamberlode;
using testing::darkerScheme;
using testing::fusionLight;

class StatusColorTest : public QObject {
    Q_OBJECT

private slots:
    void contrastRatios_data() {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        // White has luminance 1 and black 0, so the ratio is (1 + 0.05) / (0 + 0.05) = 21, the top
        // of the scale; equal colours give 1, the bottom.
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("the same") << QColor(0x33, 0x66, 0x99) << QColor(0x33, 0x66, 0x99) << 1.0;
        // This grey has a luminance of about 0.181, so 1.05 / 0.231 gives about 4.54, just above
        // the 4.5 asked of text below.
        QTest::newRow("grey 767676 on white")
            << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
        // The order must not matter: the checks below pass the foreground first, whether it is the
        // lighter or the darker of the two.
        QTest::newRow("either order") << QColor(Qt::white) << QColor(0x76, 0x76, 0x76) << 4.54;
    }
    void contrastRatios() {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        QVERIFY2(qAbs(contrastRatio(a, b) - ratio) < 0.01,
                 qPrintable(QString::number(contrastRatio(a, b))));
    }

    // Every status colour keeps 4.5:1 on each ground it is drawn on, in a
    // light and a dark scheme, and keeps its hue.
    void statusColorsReadOnTheirGrounds_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("hue");
        const QList<std::pair<const char *, QPalette>> palettes{{"light", fusionLight()},
                                                                {"dark", darkerScheme()}};
        const QList<std::tuple<const char *, StatusColor, int>> statuses{
            {"green", StatusColor::green, 132},
            {"orange", StatusColor::orange, 31},
            {"red", StatusColor::red, 4},
            {"yellow", StatusColor::yellow, 47}};
        for (const auto &[scheme, palette] : palettes) {
            for (const auto &[name, status, hue] : statuses)
                QTest::addRow("%s, %s", name, scheme) << palette << int(status) << hue;
        }
    }
    void statusColorsReadOnTheirGrounds() {
        QFETCH(QPalette, palette);
        QFETCH(int, status);
        QFETCH(int, hue);
        const QColor shade = color(StatusColor(status), palette);
        const QColor window = palette.color(QPalette::Window);
        // The banner ground is built from the status colour itself, so a change to the shade moves
        // both sides of that ratio.
        const QList<std::pair<const char *, QColor>> grounds{
            {"row", palette.color(QPalette::Base)},
            {"other row", palette.color(QPalette::AlternateBase)},
            {"window", window},
            {"banner", blended(window, shade, bannerTint)}};
        for (const auto &[ground, background] : grounds) {
            const double ratio = contrastRatio(shade, background);
            QVERIFY2(ratio >= 4.5,
                     qPrintable(QStringLiteral("%1 on the %2 %3: %4:1")
                                    .arg(shade.name(), QString::fromLatin1(ground),
                                         background.name(), QString::number(ratio, 'f', 2))));
        }
        // A grey has hslHue() -1 and fails even for red, as |-1 - 4| is 5. The difference does not
        // wrap at 360, so red passes from 1 to 7.
        QVERIFY2(qAbs(shade.hslHue() - hue) <= 3, qPrintable(shade.name()));
        // Full colours, not pastels, also where they had to lighten.
        QVERIFY2(shade.hslSaturationF() >= 0.5, qPrintable(shade.name()));
    }

    // Secondary text reads at 4.5:1 and marks (focus, the account shown)
    // stand at 3:1 on every ground of the scheme, however faint the scheme's
    // own placeholder colour and highlight.
    void secondaryTextAndMarksStandOut_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("light") << fusionLight();
        QTest::newRow("dark") << darkerScheme();
        QPalette faint = fusionLight();
        faint.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 60));
        // Nearly white, about 1.24:1 against white, so markColor() cannot pass this highlight on
        // unchanged and still reach 3:1.
        faint.setColor(QPalette::Highlight, QColor(0xdd, 0xe8, 0xf5));
        QTest::newRow("faint light") << faint;
    }
    void secondaryTextAndMarksStandOut() {
        QFETCH(QPalette, palette);
        const QPalette readable = readablePalette(palette);
        for (const QPalette::ColorRole ground :
             {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button}) {
            // Grounds come from the palette as given, and one text colour and one mark colour must
            // each do for all four of them.
            const QColor behind = palette.color(ground);
            const double text = contrastRatio(readable.color(QPalette::PlaceholderText), behind);
            QVERIFY2(text >= 4.5, qPrintable(QString::number(text)));
            const double mark = contrastRatio(markColor(palette), behind);
            QVERIFY2(mark >= 3.0, qPrintable(QString::number(mark)));
        }
        // A readable palette stays as it is; the other colours are kept.
        QCOMPARE(readablePalette(readable), readable);
        for (const QPalette::ColorRole role :
             {QPalette::Text, QPalette::Window, QPalette::Highlight})
            QCOMPARE(readable.color(role), palette.color(role));
    }
};

TAMBERLODE_TEST(StatusColorTest)
#include "StatusColorTest.moc"
