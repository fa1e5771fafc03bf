#pragma once

#include "UpdateBanner/UpdateBannerLogic.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tamberlode {

class UpdateBannerHost;

// The user's decision on an offered update.
enum class UpdateBannerChoice { install, later, skip, showFullWindow };

// The update on offer in the bar inside an application window. It sets and
// clears the launcher badge, has the bar placed by its host, and hands the
// user's decision to the handler that came with the offer.
class UpdateBanner : public QObject {
    Q_OBJECT

public:
    struct Offer {
        QString appName;
        QString version;
        QString currentVersion;
        QString notes; // plain text
        QUrl notesUrl;
        UpdateBannerStage stage = UpdateBannerStage::notDownloaded;

        bool hasNotes() const { return !notes.isEmpty() || !notesUrl.isEmpty(); }
        QList<UpdateBannerAction> actions() const;
        bool operator==(const Offer &) const = default;
    };
    using Handler = std::function<void(UpdateBannerChoice)>;

    explicit UpdateBanner(QObject *parent = nullptr);
    ~UpdateBanner() override;

    // The banner of this process, made on first use.
    static UpdateBanner *shared();

    const std::optional<Offer> &offer() const { return offer_; }
    void show(const Offer &offer, Handler handler);
    void resolve(UpdateBannerChoice choice);
    // The updater ended the session while the offer was up: the offer goes
    // without calling its handler.
    void withdraw();

    void showBadge();
    void clearBadge();
    bool badgeIsOurs() const { return badgeIsOurs_; }
    // Kept for the bar, which is the alert that screen readers announce.
    void announce(const QString &text) { announcement_ = text; }
    const QString &announcement() const { return announcement_; }

    // The frame of the window that held the bar when the user last decided.
    const std::optional<QRect> &lastFrame() const { return lastFrame_; }
    UpdateBannerHost *host();

    static QString appDisplayName();

    bool isEnabled() const { return isEnabled_; }
    void setEnabled(bool enabled) { isEnabled_ = enabled; }
    bool attachesToWindows() const { return attachesToWindows_; }
    void setAttachesToWindows(bool attaches) { attachesToWindows_ = attaches; }
    bool usesDockBadge() const { return usesDockBadge_; }
    void setUsesDockBadge(bool uses) { usesDockBadge_ = uses; }

    // The badge the banner shows for an offered update.
    static inline const QString ourBadge = QStringLiteral("1");

signals:
    void offerChanged();

private:
    void setOffer(std::optional<Offer> offer);

    std::optional<Offer> offer_;
    bool isEnabled_ = true;
    bool attachesToWindows_ = true;
    Handler handler_;
    UpdateBannerHost *host_ = nullptr;
    std::optional<QRect> lastFrame_;
    bool badgeIsOurs_ = false;
    bool usesDockBadge_ = true;
    QString announcement_;
};

} // namespace tamberlode
