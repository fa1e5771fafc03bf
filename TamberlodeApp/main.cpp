#include "TamberlodeApp/shell/LaunchArguments.h"
#include "TamberlodeApp/shell/SingleInstance.h"
#include "TamberlodeApp/shell/TamberlodeApp.h"

#include <QApplication>
#include <QDir>

int main(int argc, char **argv) {
    using namespace tamberlode;
    QApplication application(argc, argv);
    TamberlodeApp::describeApplication();

    const LaunchArguments launch =
        LaunchArguments::parse(QApplication::arguments().mid(1), QDir::currentPath());
    SingleInstance instance(SingleInstance::defaultSocketPath());
    if (instance.start(launch.files) == SingleInstance::Role::handedOver)
        return 0;

    TamberlodeApp app(launch);
    QObject::connect(&instance, &SingleInstance::filesHandedOver, &app, &TamberlodeApp::openFiles);
    app.launch();
    return QApplication::exec();
}
