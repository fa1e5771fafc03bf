#pragma once

#include <QPalette>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>

#include <memory>

namespace tamberlode::testing {

// A dark scheme as desktop colour-scheme tools ship it (qt6ct's "darker"),
// in the order of QPalette's colour roles.
inline QPalette darkerScheme() {
    const QStringList colors{"#ffffff", "#424245", "#979797",  "#5e5c5b", "#302f2e", "#4a4947",
                             "#ffffff", "#ffffff", "#ffffff",  "#3d3d3d", "#222020", "#e7e4e0",
                             "#12608a", "#f9f9f9", "#0986d3",  "#a70b06", "#5c5b5a", "#ffffff",
                             "#3f3f36", "#ffffff", "#80ffffff"};
    QPalette palette;
    for (qsizetype role = 0; role < colors.size(); ++role)
        palette.setColor(QPalette::ColorRole(role), QColor(colors[role]));
    return palette;
}

// The light scheme a desktop without one of its own gets.
inline QPalette fusionLight() {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}

} // namespace tamberlode::testing
