#pragma once

#include <QList>
#include <QPointer>
#include <QUrl>

namespace tamberlode {

class AppModel;

// What the application answers when launching has finished, files are handed
// over, or the user asks to quit. Closing the last window always asks to
// quit. Without a model (it is gone) each answer lets things happen.
class AppDelegate {
public:
    explicit AppDelegate(AppModel *model) : m_model(model) {}

    // The main window's close guard asks the model before the window closes.
    void didFinishLaunching();

    // Opens the files with the default date order and shows the main window
    // (it may have been closed meanwhile). `left` counts files given that did
    // not reach us. Nothing given (a second launch from the launcher) only
    // shows the window.
    void openURLs(const QList<QUrl> &urls, qsizetype left = 0);

    // May the application quit? The model asks first when edits would be
    // lost. A refused quit brings the main window back when it is not on
    // screen, unless another question is showing.
    bool shouldTerminate();

    // A session logout asks as a quit does when the session manager lets the
    // application interact; without that nothing can be asked and the logout
    // goes on. True cancels the logout.
    bool cancelsLogout(bool allowsInteraction);

private:
    QPointer<AppModel> m_model;
};

} // namespace tamberlode
