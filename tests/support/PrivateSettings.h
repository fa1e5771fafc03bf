#pragma once

#include <QSettings>
#include <QTemporaryDir>

namespace tamberlode::testing {

// Points this process's user settings at a folder of its own for as long as
// it lives, so that a test class run with others in one process sees none of
// their settings.
class PrivateSettings {
public:
    PrivateSettings() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    }
    bool isValid() const { return dir_.isValid(); }

private:
    QTemporaryDir dir_;
};

} // namespace tamberlode::testing
