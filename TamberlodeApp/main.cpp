#include "Platform/PdfWorkerPool.h"
#include "TamberlodeApp/model/PageImages.h"
#include "TamberlodeApp/shell/CommandLine.h"
#include "TamberlodeApp/shell/LaunchArguments.h"
#include "TamberlodeApp/shell/SingleInstance.h"
#include "TamberlodeApp/shell/TamberlodeApp.h"
#include "TamberlodeKit/reading/ReadPool.h"

#include <QApplication>
#include <QDir>
#include <QSettings>

#include <unistd.h>

#include <cstdio>

int main(int argc, char **argv) {
    using namespace tamberlode;
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (const CommandLineRequest request = commandLineRequest(arguments);
        request != CommandLineRequest::start) {
        // Answered on the terminal: no display is needed and no window made.
        QCoreApplication terminal(argc, argv);
        TamberlodeApp::nameApplication();
        std::fputs(commandLineAnswer(request).toLocal8Bit().constData(), stdout);
        return 0;
    }
    QApplication application(argc, argv);
    TamberlodeApp::describeApplication();

    const LaunchArguments launch =
        LaunchArguments::parse(QApplication::arguments().mid(1), QDir::currentPath());
    int status = 0;
    {
        SingleInstance instance(SingleInstance::defaultSocketPath());
        switch (instance.start(launch.files)) {
        case SingleInstance::Role::handedOver:
            return 0;
        case SingleInstance::Role::noAnswer:
            TamberlodeApp::sayRunningOneDidNotAnswer();
            return 1;
        case SingleInstance::Role::primary:
            break;
        }

        // A worker for every reading thread and every page being drawn, ready
        // before the first statement arrives.
        PdfWorkerPool &workers = PdfWorkerPool::instance();
        workers.keepReady(PdfWorkerPool::Role::reading, readPool().maxThreadCount());
        workers.keepReady(PdfWorkerPool::Role::drawing, PageImages::renderThreadCount());

        TamberlodeApp app(launch);
        QObject::connect(&instance, &SingleInstance::filesHandedOver, &app,
                         &TamberlodeApp::openFiles);
        app.launch();
        status = QApplication::exec();
        // Whatever a worker still reads or draws is not waited for.
        workers.shutdown();
    }
    // Statements are read on a pool that is never joined: quitting waits for
    // no read still running. The windows have kept their state; write the
    // settings and end here.
    QSettings().sync();
    std::fflush(nullptr);
    _exit(status);
}
