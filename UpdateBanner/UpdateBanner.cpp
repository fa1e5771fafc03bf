/*
 * Carries one update offer from show() to its end, either by resolve(), which passes the user's
 * choice to the handler, or by withdraw(), which drops the handler uncalled. Both ends clear the
 * offer, detach the host and clear the badge. The offer, its handler and the badge flag are held
 * here, while the host deals with windows.
 */
#include "UpdateBanner/UpdateBanner.h"

#include "Platform/Desktop.h"
#include "UpdateBanner/UpdateBannerHost.h"
#include "UpdateBanner/UpdateBannerStrings.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

namespace tamberlode {

namespace {

// An empty label means no badge, so the badge rules get an absent value for it.
std::optional<QString> currentBadge() {
    const QString label = Desktop::badge();
    return label.isEmpty() ? std::nullopt : std::optional(label);
}

} // namespace

QList<UpdateBannerAction> UpdateBanner::Offer::actions() const {
    return UpdateBannerLogic::actions(stage, hasNotes());
}

UpdateBanner::UpdateBanner(QObject *parent) : QObject(parent) {}

UpdateBanner::~UpdateBanner() = default;

UpdateBanner *UpdateBanner::shared() {
    static QPointer<UpdateBanner> banner;
    // The application object owns the banner and deletes it; the QPointer then reads as null
    // instead of dangling.
    if (!banner)
        banner = new UpdateBanner(QCoreApplication::instance());
    return banner;
}

UpdateBannerHost *UpdateBanner::host() {
    if (!host_)
        host_ = new UpdateBannerHost(this);
    return host_;
}

void UpdateBanner::setOffer(std::optional<Offer> offer) {
    // An equal offer emits no signal, so offerChanged() means a real change.
    if (offer_ == offer)
        return;
    offer_ = std::move(offer);
    emit offerChanged();
}

void UpdateBanner::show(const Offer &offer, Handler handler) {
    setOffer(offer);
    handler_ = std::move(handler);
    showBadge();
    // Announced first: the bar carries the announcement when it appears.
    if (usesDockBadge_)
        announce(UpdateBannerStrings::text(
            QStringLiteral("%@ %@ is available. The update bar is at the top of the window."),
            {offer.appName, offer.version}));
    if (attachesToWindows_) {
        // The old view is removed before a window is chosen, so a repeated show() starts afresh.
        // With no window yet, the bar is not attached here.
        host()->removeView();
        host()->observeWindows();
        if (QWidget *window = UpdateBannerHost::bestWindow())
            host()->attach(window);
    }
}

void UpdateBanner::resolve(UpdateBannerChoice choice) {
    // Taken out first and called last, when the offer, the bar and the badge are already cleared.
    // The handler may therefore call show() again without its new offer being wiped by this call.
    Handler handler = std::move(handler_);
    handler_ = nullptr;
    // Read before detach(), while the host can still name the window that holds the bar.
    QWidget *window = host()->window() ? host()->window() : UpdateBannerHost::bestWindow();
    lastFrame_ = window ? std::optional(window->frameGeometry()) : std::nullopt;
    setOffer(std::nullopt);
    host()->detach();
    clearBadge();
    if (handler)
        handler(choice);
}

void UpdateBanner::withdraw() {
    handler_ = nullptr;
    setOffer(std::nullopt);
    host()->detach();
    clearBadge();
}

void UpdateBanner::showBadge() {
    if (!usesDockBadge_)
        return;
    if (const auto label = UpdateBannerLogic::badgeLabel(currentBadge(), ourBadge)) {
        Desktop::setBadge(*label);
        // Set only when this object wrote the badge, so that clearBadge() can tell its own "1"
        // from the same text set elsewhere.
        badgeIsOurs_ = true;
    }
}

void UpdateBanner::clearBadge() {
    if (!usesDockBadge_)
        return;
    if (UpdateBannerLogic::shouldClearBadge(currentBadge(), ourBadge, badgeIsOurs_))
        Desktop::setBadge(QString());
    badgeIsOurs_ = false;
}

QString UpdateBanner::appDisplayName() {
    const QString name = QGuiApplication::applicationDisplayName();
    if (!name.isEmpty())
        return name;
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

} // namespace tamberlode
