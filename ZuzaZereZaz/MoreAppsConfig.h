#pragma once

#include <QString>

#include <optional>

namespace tamberlode {

// Which app is running and how its more-apps links are made.
struct MoreAppsConfig {
    QString thisApp;                 // feed id of the running app, hidden from the list
    QString utmSource;               // source token of links to the maker's site
    bool isDirect = true;            // sold outside the App Store: every entry is listed
    std::optional<QString> bundleID; // hidden too, compared exactly
    bool allowsNetwork = true;

    MoreAppsConfig(QString thisApp, std::optional<QString> utmSource, bool isDirect,
                   std::optional<QString> bundleID, bool allowsNetwork)
        : thisApp(std::move(thisApp)), utmSource(utmSource.value_or(this->thisApp)),
          isDirect(isDirect), bundleID(std::move(bundleID)), allowsNetwork(allowsNetwork) {}
};

} // namespace tamberlode
