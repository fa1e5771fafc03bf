#include "TamberlodeApp/shell/SecondaryWindow.h"

#include "Platform/Desktop.h"
#include "UpdateBanner/UpdateBannerHost.h"

#include <QScreen>
#include <QVBoxLayout>

namespace tamberlode {

SecondaryWindow::SecondaryWindow(QWidget *content, const QString &title, QSize size,
                                 const QList<QAction *> &shortcuts)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint) {
    // A plain widget reads as a filler, which screen readers and their
    // window lists pass over: this one is a window.
    Desktop::setAccessibleRole(this, QAccessible::Window);
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The content keeps its size: the update bar, when this window holds it,
    // pushes it down, and the window grows by the bar (and widens, content
    // centred, when the bar needs more room than the content has).
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(UpdateBannerHost::makeSlot(this));
    content->setFixedSize(size);
    layout->addWidget(content, 0, Qt::AlignHCenter);
    layout->activate();
    addActions(shortcuts);
    // Escape closes it, as it closes a dialog.
    auto *escape = new QAction(this);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(escape, &QAction::triggered, this, &QWidget::close);
    addAction(escape);
    move(screen()->availableGeometry().center() - rect().center());
}

void SecondaryWindow::present() {
    show();
    raise();
    activateWindow();
}

} // namespace tamberlode
