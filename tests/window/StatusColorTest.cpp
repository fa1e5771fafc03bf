#include "TamberlodeApp/window/StatusColor.h"
#include "TamberlodeApp/window/Contrast.h"
#include "tests/TestRegistry.h"

#include <QStyle>
#include <QStyleFactory>
#include <QtTest>

#include <memory>

using namespace tamberlode;

namespace {

// A dark scheme as desktop colour-scheme tools ship it (qt6ct's "darker"),
// in the order of QPalette's colour roles.
QPalette darkerScheme() {
    const QStringList colors{"#ffffff", "#424245", "#979797",  "#5e5c5b", "#302f2e", "#4a4947",
                             "#ffffff", "#ffffff", "#ffffff",  "#3d3d3d", "#222020", "#e7e4e0",
                             "#12608a", "#f9f9f9", "#0986d3",  "#a70b06", "#5c5b5a", "#ffffff",
                             "#3f3f36", "#ffffff", "#80ffffff"};
    QPalette palette;
    for (qsizetype role = 0; role < colors.size(); ++role)
        palette.setColor(QPalette::ColorRole(role), QColor(colors[role]));
    return palette;
}

QPalette fusionLight() {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}

} // namespace

class StatusColorTest : public QObject {
    Q_OBJECT

private slots:
    void contrastRatios_data() {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("the same") << QColor(0x33, 0x66, 0x99) << QColor(0x33, 0x66, 0x99) << 1.0;
        QTest::newRow("grey 767676 on white")
            << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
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
        QVERIFY2(qAbs(shade.hslHue() - hue) <= 3, qPrintable(shade.name()));
    }
};

TAMBERLODE_TEST(StatusColorTest)
#include "StatusColorTest.moc"
