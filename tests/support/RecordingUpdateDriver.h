/*
 * Plays the user's side of an update: callbacks add a name to one list in order of arrival and
 * leave their arguments in public fields, which a test reads or invokes. Several callbacks share a
 * field, so it holds only the latest value.
 */
#pragma once

#include "Platform/Update/UpdateUserDriver.h"

#include <QStringList>

namespace tamberlode::testing {

// A user driver that writes down each call and keeps what it was handed, so
// a test can answer later, or drop a reply unanswered.
class RecordingUpdateDriver : public UpdateUserDriver {
public:
    QStringList calls;
    UpdateItem item;
    UpdateState state;
    // Set by found, notFound, error and ready alike; a later one replaces a reply that was never
    // answered.
    UpdateReply reply;
    UpdateError error;
    QString readyPath;
    // A running sum over the driver's whole life; a new download does not reset it.
    qint64 receivedBytes = 0;
    std::function<void(bool)> permission;
    // Belongs to the check at first, then to the download once that starts.
    std::function<void()> cancel;

    void requestPermission(std::function<void(bool)> r) override {
        calls << "permission";
        permission = std::move(r);
    }
    void showUserInitiatedCheck(std::function<void()> c) override {
        calls << "checking";
        cancel = std::move(c);
    }
    void showUpdateFound(const UpdateItem &i, const UpdateState &s, UpdateReply r) override {
        calls << "found";
        item = i;
        state = s;
        reply = std::move(r);
    }
    void showUpdateInFocus() override { calls << "focus"; }
    void showUpdateNotFound(UpdateReply ack) override {
        calls << "notFound";
        reply = std::move(ack);
    }
    void showUpdaterError(const UpdateError &e, UpdateReply ack) override {
        calls << "error";
        error = e;
        reply = std::move(ack);
    }
    void showDownloadStarted(std::function<void()> c) override {
        calls << "downloadStarted";
        cancel = std::move(c);
    }
    // Only the call is noted; the length is dropped.
    void showDownloadExpectedLength(qint64) override { calls << "expectedLength"; }
    void showDownloadReceived(qint64 bytes) override {
        // Consecutive chunks share one entry, so `calls` does not depend on how the data was
        // split: 10, 20 and 30 bytes leave one "received" and a sum of 60.
        receivedBytes += bytes;
        if (calls.isEmpty() || calls.last() != "received")
            calls << "received";
    }
    void showExtractionStarted() override { calls << "extractionStarted"; }
    void showExtractionProgress(double) override { calls << "extractionProgress"; }
    void showReadyToInstall(const QString &path, UpdateReply r) override {
        calls << "ready";
        readyPath = path;
        reply = std::move(r);
    }
    void dismissUpdateInstallation() override { calls << "dismissed"; }
};

} // namespace tamberlode::testing
