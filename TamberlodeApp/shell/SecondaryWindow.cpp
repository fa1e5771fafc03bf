#include "TamberlodeApp/shell/SecondaryWindow.h"

#include <QScreen>
#include <QVBoxLayout>

namespace tamberlode {

SecondaryWindow::SecondaryWindow(QWidget *content, const QString &title, QSize size,
                                 const QList<QAction *> &shortcuts)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint) {
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    setFixedSize(size);
    addActions(shortcuts);
    move(screen()->availableGeometry().center() - rect().center());
}

void SecondaryWindow::present() {
    show();
    raise();
    activateWindow();
}

} // namespace tamberlode
