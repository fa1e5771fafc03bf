#pragma once

#include "Platform/Update/UpdateUserDriver.h"

#include <QObject>
#include <QPointer>

class QMessageBox;
class QProgressDialog;
class QWidget;

namespace tamberlode {

// The updater's own plain dialogs, used for every step the update bar does
// not show. Each of its windows carries the property `windowMarker` (true),
// so that window code can tell them from the application's own.
class UpdateStandardDriver : public QObject, public UpdateUserDriver {
    Q_OBJECT

public:
    explicit UpdateStandardDriver(QObject *parent = nullptr);
    ~UpdateStandardDriver() override;

    static constexpr const char *windowMarker = "updaterWindow";
    static bool isUpdaterWindow(const QWidget *window);

    void requestPermission(std::function<void(bool)> reply) override;
    void showUserInitiatedCheck(std::function<void()> cancel) override;
    void showUpdateFound(const UpdateItem &item, const UpdateState &state,
                         UpdateReply reply) override;
    void showUpdateInFocus() override;
    void showUpdateNotFound(UpdateReply acknowledgement) override;
    void showUpdaterError(const UpdateError &error, UpdateReply acknowledgement) override;
    void showDownloadStarted(std::function<void()> cancel) override;
    void showDownloadExpectedLength(qint64 bytes) override;
    void showDownloadReceived(qint64 bytes) override;
    void showExtractionStarted() override;
    void showExtractionProgress(double fraction) override;
    void showReadyToInstall(const QString &path, UpdateReply reply) override;
    void dismissUpdateInstallation() override;

private:
    QMessageBox *message(const QString &title, const QString &text);
    void showProgress(const QString &label, std::function<void()> cancel);
    void closeWindows();

    QPointer<QMessageBox> box_;
    QPointer<QProgressDialog> progress_;
    qint64 expected_ = 0;
    qint64 received_ = 0;
};

} // namespace tamberlode
