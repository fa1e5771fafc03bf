#pragma once

#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/window/MainWindow.h"
#include "tests/model/ModelFixtures.h"

#include <QTemporaryDir>

#include <memory>

namespace tamberlode::fixtures {

// Settings in a temporary folder from before anything reads them.
struct TemporarySettings {
    QTemporaryDir dir;
    TemporarySettings() { useTemporarySettings(dir); }
};

// A model with scripted questions and the main window over it.
struct WindowFixture {
    TemporarySettings settings;
    AppModel model{true};
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(model, false);
    ScriptedDialogs &dialogs = script(model);
};

// A statement with one account holding `rows` rows (none: no rows at all).
inline ReviewStatement statementWithRows(const QString &name, int rows) {
    QList<qint64> amounts;
    for (int i = 0; i < rows; ++i)
        amounts.append(-100 * (i + 1));
    return readyStatement(name, amounts);
}

} // namespace tamberlode::fixtures
