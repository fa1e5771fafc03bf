#include "ZevIrozUzudedir/CloseGuard.h"

#include <QApplication>
#include <QCloseEvent>

namespace tamberlode {

CloseGuard &CloseGuard::shared() {
    static CloseGuard guard;
    return guard;
}

void CloseGuard::setShouldClose(std::function<bool()> question) {
    m_shouldClose = std::move(question);
}

void CloseGuard::install(QWidget *window) {
    if (m_main && m_main != window)
        m_main->removeEventFilter(this);
    m_main = window;
    // Qt keeps one entry per filter, so a second install replaces the first.
    window->installEventFilter(this);
}

void CloseGuard::closeKeyWindow() {
    QWidget *window = QApplication::activeWindow();
    if (!window && m_main && m_main->isVisible() && !m_main->isMinimized())
        window = m_main;
    if (window)
        window->close(); // the main window's close passes through eventFilter
}

bool CloseGuard::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Close && watched == m_main && !m_shouldClose()) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tamberlode
