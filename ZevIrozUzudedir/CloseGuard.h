#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace tamberlode {

// Asks one question before the application's main window closes, however it
// is closed (its title-bar button, "Close Window", or code calling close()).
class CloseGuard : public QObject {
    Q_OBJECT

public:
    static CloseGuard &shared();

    // The question: true lets the main window close. Until the application
    // sets its own, the window closes freely.
    void setShouldClose(std::function<bool()> question);

    // The guarded main window; null once it is destroyed.
    QWidget *main() const { return m_main; }

    // Makes `window` the guarded main window. Installing again, on the same
    // window or another, never makes the question be asked twice.
    void install(QWidget *window);

    // Closes the active window, or the main window when no window is active;
    // the main window only when the question allows it. Does nothing when no
    // window is on screen.
    void closeKeyWindow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CloseGuard() = default;

    std::function<bool()> m_shouldClose = [] { return true; };
    QPointer<QWidget> m_main;
};

} // namespace tamberlode
