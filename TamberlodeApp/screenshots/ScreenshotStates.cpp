#include "ScreenshotStates.h"

#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/shell/TamberlodeApp.h"
#include "TamberlodeApp/window/MainWindow.h"
#include "TamberlodeKit/reading/SampleStatement.h"

#include <QTemporaryDir>
#include <QTest>

namespace tamberlode {

namespace {

// Opens the sample statements and waits until they are read.
bool openSamples(AppModel &model, const QList<SampleStatement> &samples) {
    static QTemporaryDir folder;
    QList<QUrl> files;
    for (SampleStatement sample : samples) {
        const auto written = write(sample, folder.path());
        if (const QString *path = std::get_if<QString>(&written))
            files.append(QUrl::fromLocalFile(*path));
    }
    model.open(files);
    return QTest::qWaitFor([&model] { return model.reading().isEmpty(); }, 60000);
}

} // namespace

QList<ScreenshotState> screenshotStates() {
    return {
        {QStringLiteral("empty-window"),
         [](TamberlodeApp &app) -> QWidget * { return &app.mainWindow(); }},
        {QStringLiteral("statements-open"),
         [](TamberlodeApp &app) -> QWidget * {
             return openSamples(app.model(), allSampleStatements()) ? &app.mainWindow() : nullptr;
         }},
        {QStringLiteral("error-alert"),
         [](TamberlodeApp &app) -> QWidget * {
             app.model().open({QUrl::fromLocalFile(QStringLiteral("/nonexistent/notes.txt"))});
             if (!QTest::qWaitFor([&app] { return app.mainWindow().errorAlert() != nullptr; }))
                 return nullptr;
             return app.mainWindow().errorAlert();
         }},
    };
}

} // namespace tamberlode
