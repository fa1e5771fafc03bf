#pragma once

#include <QObject>

namespace tamberlode {

// The application's update checks. Checking is not wired to an update feed
// yet, so creating it and asking it to check do nothing.
class Updater : public QObject {
    Q_OBJECT

public:
    explicit Updater(QObject *parent = nullptr) : QObject(parent) {}

    // Help › Check for Updates…
    void checkForUpdates() {}
};

} // namespace tamberlode
