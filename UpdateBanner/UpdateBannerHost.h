#pragma once

#include "UpdateBanner/UpdateBannerLogic.h"
#include "UpdateBanner/UpdateBannerView.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace tamberlode {

class UpdateBanner;

// Puts the update bar at the top of the best application window and keeps it
// there while an offer is up: when that window closes or is minimised the bar
// moves to the next best window on the next turn, and when no window holds
// it, the next window that becomes active takes it.
//
// A window offers a slot for the bar (see makeSlot) under its title bar;
// a window without one, or without a title bar, gets the bar laid over the top
// of its content.
class UpdateBannerHost : public QObject {
    Q_OBJECT

public:
    explicit UpdateBannerHost(UpdateBanner *banner);

    // A place at the top of `parent`'s content where the bar goes; empty and
    // hidden while no bar is in it. Its object name marks it.
    static QWidget *makeSlot(QWidget *parent);
    static inline const QString slotName = QStringLiteral("UpdateBannerSlot");
    static constexpr int minimumHeight = 30;

    void attach(QWidget *window);
    void removeView();
    // Removes the bar and stops following windows.
    void detach();
    void observeWindows();
    void attachIfNeeded();

    QWidget *window() const { return window_; }
    UpdateBannerView *view() const { return view_; }

    static UpdateWindowCandidate candidate(const QWidget *window);
    // The application's windows, the active one first.
    static QList<QWidget *> orderedWindows();
    static QWidget *bestWindow();
    static bool isUpdaterWindow(const QWidget *window);
    // Centres the updater's visible windows on `frame`. Skipped on Wayland,
    // where an application cannot place its windows.
    static void moveUpdaterWindows(const QRect &frame);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowWentAway(QWidget *window);
    void fitOverlay();

    UpdateBanner *banner_;
    QPointer<QWidget> window_;
    QPointer<UpdateBannerView> view_;
    QPointer<QWidget> slot_;    // the window's slot holding the bar
    QPointer<QWidget> content_; // the content the bar lies over
    bool observing_ = false;
};

} // namespace tamberlode
