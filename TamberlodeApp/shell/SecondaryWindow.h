#pragma once

#include <QAction>
#include <QList>
#include <QWidget>

namespace tamberlode {

// A window without a menu bar (settings, more apps): one view at a fixed
// size under the update bar's slot, centred when made, kept when closed
// (closing hides it, so it comes back where the user left it), and answering
// the menu bar's Close Window and Quit shortcuts, and Escape.
class SecondaryWindow : public QWidget {
    Q_OBJECT

public:
    SecondaryWindow(QWidget *content, const QString &title, QSize size,
                    const QList<QAction *> &shortcuts);

    // Shows it in front of the others.
    void present();
};

} // namespace tamberlode
