#include "TamberlodeApp/shell/TamberlodeApp.h"

#include "Platform/Texts/Identity.h"
#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/model/AppName.h"
#include "TamberlodeApp/shell/AppCommands.h"
#include "TamberlodeApp/shell/AppDelegate.h"
#include "TamberlodeApp/shell/MoreAppsView.h"
#include "TamberlodeApp/shell/SampleOpener.h"
#include "TamberlodeApp/shell/SecondaryWindow.h"
#include "TamberlodeApp/shell/SettingsView.h"
#include "TamberlodeApp/shell/SheetPresenter.h"
#include "TamberlodeApp/shell/Updater.h"
#include "TamberlodeApp/window/AlertTexts.h"
#include "TamberlodeApp/window/AppStyle.h"
#include "TamberlodeApp/window/MainWindow.h"
#include "TamberlodeApp/window/ReadablePalette.h"
#include "TamberlodeApp/window/UiText.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QSessionManager>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>

namespace tamberlode {

void TamberlodeApp::nameApplication() {
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrelwyn"));
    QCoreApplication::setOrganizationDomain(Identity::makerHost());
    QCoreApplication::setApplicationName(QStringLiteral("Tamberlode"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAMBERLODE_VERSION));
}

void TamberlodeApp::describeApplication() {
    nameApplication();
    QApplication::setApplicationDisplayName(QStringLiteral("Tamberlode"));
    QGuiApplication::setDesktopFileName(Identity::applicationId());
    // The application is written in English only; the in-house libraries
    // follow it.
    qApp->setProperty("localizations", QStringList{QStringLiteral("en")});
    qApp->setProperty("isAppBundle", true);
    // The icons are named after the freedesktop theme; with no desktop theme
    // (a bare X server, another desktop's theme lacking a name) the one we
    // install draws them.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == u"hicolor")
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/TamberlodeApp/icon.svg")));
    // The desktop's style and scheme, with focus marks and secondary text
    // that can be read.
    QApplication::setStyle(new AppStyle(QStyleFactory::create(QApplication::style()->name())));
    keepPaletteReadable();
    // Closing the last window quits through requestQuit, which may ask first.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

void TamberlodeApp::sayRunningOneDidNotAnswer() {
    const QString text = uiText("%@ is already running but didn’t answer.", {appName()});
    const QString detail = uiText("Nothing was opened. Try again in a moment.");
    std::fprintf(stderr, "%s %s\n", qPrintable(text), qPrintable(detail));
    QMessageBox box(QMessageBox::Warning, QString(), QString(), QMessageBox::Ok);
    setAlertTexts(box, text, detail);
    box.exec();
}

TamberlodeApp::TamberlodeApp(const LaunchArguments &launch, QObject *parent)
    : QObject(parent), m_launch(launch), m_model(std::make_unique<AppModel>(true)),
      m_delegate(std::make_unique<AppDelegate>(m_model.get())),
      m_main(std::make_unique<MainWindow>(*m_model, launch.snapshot)),
      m_commands(new AppCommands(*this, *m_model, *m_main)) {
    m_main->installEventFilter(this);
    // The export sheets hang on the main window, which owns the presenter.
    new SheetPresenter(*m_model, m_main.get());
    connect(m_main.get(), &MainWindow::sampleRequested, this,
            [this] { SampleOpener::openSampleStatements(*m_model); });
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
        if (m_delegate->cancelsLogout(manager.allowsInteraction()))
            manager.cancel();
    });
}

TamberlodeApp::~TamberlodeApp() {
    // Windows going away with the application are not closed by the user.
    for (QWidget *window :
         {static_cast<QWidget *>(m_main.get()), static_cast<QWidget *>(m_settings.get()),
          static_cast<QWidget *>(m_moreApps.get())})
        if (window)
            window->removeEventFilter(this);
}

void TamberlodeApp::launch() {
    m_main->show();
    m_delegate->didFinishLaunching();
    m_updater = new Updater(this);
    if (!m_launch.files.isEmpty())
        m_model->open(m_launch.files);
}

void TamberlodeApp::showSettings() {
    if (!m_settings) {
        m_settings = std::make_unique<SecondaryWindow>(
            new SettingsView(*m_model), QStringLiteral("Settings"), SettingsView::windowSize,
            QList<QAction *>{m_commands->closeWindow(), m_commands->quit()});
        m_settings->installEventFilter(this);
    }
    m_settings->present();
}

void TamberlodeApp::showMoreApps() {
    if (!m_moreApps) {
        m_moreApps = std::make_unique<SecondaryWindow>(
            new MoreAppsView, QStringLiteral("More Mac Apps"), MoreAppsView::windowSize,
            QList<QAction *>{m_commands->closeWindow(), m_commands->quit()});
        m_moreApps->installEventFilter(this);
    }
    m_moreApps->present();
}

void TamberlodeApp::openFiles(const QList<QUrl> &files, qsizetype left) {
    m_delegate->openURLs(files, left);
}

void TamberlodeApp::requestQuit() {
    if (m_delegate->shouldTerminate())
        QCoreApplication::quit();
}

bool TamberlodeApp::eventFilter(QObject *watched, QEvent *event) {
    // Closing the last window quits; the check waits for the close to finish.
    if (event->type() == QEvent::Hide)
        QTimer::singleShot(0, this, [this] {
            if (!anyWindowOpen())
                requestQuit();
        });
    return QObject::eventFilter(watched, event);
}

bool TamberlodeApp::anyWindowOpen() const {
    return m_main->isVisible() || (m_settings && m_settings->isVisible()) ||
           (m_moreApps && m_moreApps->isVisible());
}

} // namespace tamberlode
