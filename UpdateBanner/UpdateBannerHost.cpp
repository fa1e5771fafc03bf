/*
 * Keeps one bar view in one window and moves it as windows come and go. attach builds the view and
 * either puts it in the window's slot or lays it over the content; removeView undoes both and
 * clears the guarded pointers, of which window_ tells the other methods whether a bar is up. Once
 * observeWindows has run, the application-wide event filter sends hidden or minimised windows to
 * windowWentAway, which takes the bar down and queues attachIfNeeded. That asks bestWindow, which
 * describes the live widgets as plain candidates and leaves the choice to UpdateBannerLogic.
 */
#include "UpdateBanner/UpdateBannerHost.h"

#include "Platform/Update/UpdateStandardDriver.h"
#include "UpdateBanner/UpdateBanner.h"
#include "UpdateBanner/UpdateBannerView.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace tamberlode {

namespace {

// Asks only for the bar's least width, so that a window narrower than the
// bar's preferred width widens no more than the bar needs.
class Slot : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return minimumSizeHint(); }
};

} // namespace

UpdateBannerHost::UpdateBannerHost(UpdateBanner *banner) : QObject(banner), banner_(banner) {}

QWidget *UpdateBannerHost::makeSlot(QWidget *parent) {
    auto *slot = new Slot(parent);
    slot->setObjectName(slotName);
    auto *layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    slot->hide();
    return slot;
}

// Expects no bar to be up, since the pointers are overwritten without taking an earlier view down;
// attachIfNeeded checks window_ first.
void UpdateBannerHost::attach(QWidget *window) {
    auto *view = new UpdateBannerView(banner_);
    // A hint of 24 gives 30, a hint of 38 stays 38. The height is fixed here, so fitOverlay only
    // has to follow the width.
    const int height = std::max(minimumHeight, view->sizeHint().height());
    view->setFixedHeight(height);
    view_ = view;
    window_ = window;
    QWidget *slot = window->findChild<QWidget *>(slotName);
    const auto placement =
        UpdateBannerLogic::placement(!window->windowFlags().testFlag(Qt::FramelessWindowHint));
    // A slot is used only if the window has a title bar and the slot has a layout to take the
    // view; otherwise the bar becomes an overlay.
    if (placement == UpdateBannerPlacement::titlebarAccessory && slot && slot->layout()) {
        slot->layout()->addWidget(view);
        slot->show();
        slot_ = slot;
    } else {
        auto *main = qobject_cast<QMainWindow *>(window);
        QWidget *content = main && main->centralWidget() ? main->centralWidget() : window;
        view->setParent(content);
        content->installEventFilter(this);
        // Must be set before fitOverlay, which does nothing without it. Changing a widget's parent
        // also hides it, hence the show at the end.
        content_ = content;
        fitOverlay();
        view->raise();
        view->show();
    }
}

void UpdateBannerHost::fitOverlay() {
    if (content_ && view_)
        view_->setGeometry(0, 0, content_->width(), view_->height());
}

void UpdateBannerHost::removeView() {
    if (view_) {
        // Later: the bar may be taken down from inside one of its own buttons.
        view_->hide();
        view_->deleteLater();
    }
    if (slot_)
        slot_->hide();
    if (content_)
        content_->removeEventFilter(this);
    // Cleared at once, although the old view lives until its deferred deletion, so that a new bar
    // can be attached in the meantime.
    view_ = nullptr;
    slot_ = nullptr;
    content_ = nullptr;
    window_ = nullptr;
}

void UpdateBannerHost::detach() {
    removeView();
    if (observing_)
        qApp->removeEventFilter(this);
    observing_ = false;
}

void UpdateBannerHost::observeWindows() {
    if (observing_)
        return;
    qApp->installEventFilter(this);
    observing_ = true;
}

bool UpdateBannerHost::eventFilter(QObject *watched, QEvent *event) {
    // The content already has its new size when this event arrives, so its width can be copied
    // straight to the bar.
    if (watched == content_ && event->type() == QEvent::Resize)
        fitOverlay();
    // The application filter sees events of objects that are not widgets too, so the type is
    // checked before the cast.
    if (!observing_ || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!widget->isWindow())
        return false;
    switch (event->type()) {
    case QEvent::Hide:
        windowWentAway(widget);
        break;
    // Also sent when a window is maximised or restored, so only the minimised state counts.
    case QEvent::WindowStateChange:
        if (widget->isMinimized())
            windowWentAway(widget);
        break;
    case QEvent::WindowActivate:
        if (!window_)
            attachIfNeeded();
        break;
    default:
        break;
    }
    // False lets the event go on to its receiver; the host only watches.
    return false;
}

void UpdateBannerHost::windowWentAway(QWidget *window) {
    if (window != window_)
        return;
    // Must come before the queued call, which gives up while window_ is set. Waiting a turn lets
    // the current event finish before windows are compared.
    removeView();
    QTimer::singleShot(0, this, &UpdateBannerHost::attachIfNeeded);
}

void UpdateBannerHost::attachIfNeeded() {
    if (!banner_->offer() || window_)
        return;
    if (QWidget *window = bestWindow())
        attach(window);
}

UpdateWindowCandidate UpdateBannerHost::candidate(const QWidget *window) {
    const Qt::WindowType type = window->windowType();
    const Qt::WindowFlags flags = window->windowFlags();
    const bool isKey = QApplication::activeWindow() == window;
    const bool canBecomeMain = type == Qt::Window;
    const QRect frame = window->frameGeometry();
    UpdateWindowCandidate c;
    // The address serves only to find the widget again in bestWindow; it is not turned back into a
    // pointer.
    c.id = reinterpret_cast<qintptr>(window);
    c.isVisible = window->isVisible();
    c.isMiniaturized = window->isMinimized();
    c.isKey = isKey;
    // Qt has no main window apart from the active one.
    c.isMain = isKey && canBecomeMain;
    c.canBecomeMain = canBecomeMain;
    c.isNormalLevel =
        !flags.testFlag(Qt::WindowStaysOnTopHint) && !flags.testFlag(Qt::WindowStaysOnBottomHint);
    c.isSheet = type == Qt::Sheet || (window->parentWidget() && window->isModal());
    c.isPanel = type == Qt::Tool || type == Qt::Drawer;
    c.isUpdaterWindow = isUpdaterWindow(window);
    c.hasTitleBar = !flags.testFlag(Qt::FramelessWindowHint);
    c.width = frame.width();
    c.height = frame.height();
    return c;
}

QList<QWidget *> UpdateBannerHost::orderedWindows() {
    QList<QWidget *> windows;
    if (QWidget *active = QApplication::activeWindow())
        windows << active;
    // Qt promises no order for this list, so only the active window's place at the front carries
    // meaning.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget != QApplication::activeWindow())
            windows << widget;
    return windows;
}

QWidget *UpdateBannerHost::bestWindow() {
    const QList<QWidget *> windows = orderedWindows();
    QList<UpdateWindowCandidate> candidates;
    for (const QWidget *window : windows)
        candidates << candidate(window);
    const auto id = UpdateBannerLogic::pickWindow(candidates);
    // Both lists were filled in the same order, so an index in one fits the other. Without an id
    // the loop never runs and the result is null.
    for (qsizetype i = 0; id && i < candidates.size(); ++i)
        if (candidates[i].id == *id)
            return windows[i];
    return nullptr;
}

bool UpdateBannerHost::isUpdaterWindow(const QWidget *window) {
    return UpdateStandardDriver::isUpdaterWindow(window);
}

void UpdateBannerHost::moveUpdaterWindows(const QRect &frame) {
    if (QGuiApplication::platformName().startsWith(u"wayland"))
        return;
    // Floating point keeps the true middle: for a frame at 0,0 of 800 by 600 it is 400,300, where
    // QRect would give 399,299. A window of 301 by 200 then goes to x 249.5, rounded to 250, and y
    // 200.
    const QRectF middle(frame);
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !isUpdaterWindow(window))
            continue;
        const QSize size = window->frameGeometry().size();
        // std::round takes halves away from zero.
        window->move(int(std::round(middle.center().x() - size.width() / 2.0)),
                     int(std::round(middle.center().y() - size.height() / 2.0)));
    }
}

} // namespace tamberlode
