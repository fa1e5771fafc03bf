#pragma once

#include <QSettings>
#include <QTemporaryDir>

namespace tamberlode::testing {

// Points this process's user settings at a folder of its own for as long as
// it lives: test runs of other checkouts may share the home folder at the
// same time.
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
