#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

#include <functional>

namespace tamberlode {

class UpdateBannerController;

// What a look at the update feed found.
enum class FeedCheck {
    present, // the feed answers: let the updater check
    missing, // there is no feed: nothing newer to offer
    failed,  // no usable answer
};

// The application's side of software updates: made at launch, it starts the
// updater (whose finds the update bar offers) and runs Help › Check for
// Updates…, which first asks the feed, with one HEAD request, whether it is
// there at all.
class Updater : public QObject {
    Q_OBJECT

public:
    explicit Updater(QObject *parent = nullptr);
    ~Updater() override;

    // Help › Check for Updates…
    void checkForUpdates();
    bool isChecking() const { return checking_; }

    // The outcome of a HEAD answer by its HTTP status; 0 (no answer, an
    // error before any status) fails.
    static FeedCheck classify(int httpStatus);
    // Asks `feed` with one HEAD request; only https addresses are asked.
    void probe(const QUrl &feed, std::function<void(FeedCheck)> done);
    void report(FeedCheck check);

    static QString appName();
    static QString appVersion();

    UpdateBannerController *controller() { return controller_; }
    // Time-out of the HEAD request (15 s).
    void setProbeTimeout(int ms) { probeTimeoutMs_ = ms; }
    // Replaces the modal alert, so tests can read it.
    void setAlertHandler(std::function<void(const QString &, const QString &)> handler) {
        alert_ = std::move(handler);
    }

private:
    void showAlert(const QString &title, const QString &message);

    UpdateBannerController *controller_;
    QNetworkAccessManager network_;
    bool checking_ = false;
    int probeTimeoutMs_ = 15000;
    std::function<void(const QString &, const QString &)> alert_;
};

} // namespace tamberlode
