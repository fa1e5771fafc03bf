#include "TamberlodeApp/window/MainWindow.h"

#include "UpdateBanner/UpdateBannerHost.h"
#include "ZevIrozUzudedir/CloseGuard.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tamberlode {

namespace {

// The window's frame is kept under its id, "main".
const QString frameKey = QStringLiteral("windowFrame/main");

} // namespace

MainWindow::MainWindow(bool snapshot, QWidget *parent)
    : QMainWindow(parent), m_split(new QSplitter(Qt::Horizontal, this)),
      m_list(new QWidget(m_split)), m_detail(new QStackedWidget(m_split)) {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QGuiApplication::applicationDisplayName());
    setMinimumSize(minimumFrame);
    if (!restoreGeometry(QSettings().value(frameKey).toByteArray()))
        resize(firstFrame);

    m_list->setObjectName(QStringLiteral("statementList"));
    m_detail->setObjectName(QStringLiteral("detail"));
    m_split->setChildrenCollapsible(false);
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    if (snapshot) {
        m_list->setFixedWidth(listWidth);
        m_split->handle(1)->setEnabled(false);
    } else {
        m_list->setMinimumWidth(210);
        m_list->setMaximumWidth(320);
        m_split->setSizes({listWidth, firstFrame.width() - listWidth});
    }
    // The update bar's place, above the statements.
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(UpdateBannerHost::makeSlot(central));
    column->addWidget(m_split, 1);
    setCentralWidget(central);

    CloseGuard::shared().install(this);
}

MainWindow::~MainWindow() {
    // A window closed earlier kept its frame when it closed.
    if (isVisible())
        saveFrame();
}

void MainWindow::bringBack() {
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void MainWindow::closeEvent(QCloseEvent *event) {
    saveFrame();
    QMainWindow::closeEvent(event);
}

void MainWindow::saveFrame() const {
    QSettings().setValue(frameKey, saveGeometry());
}

} // namespace tamberlode
