#pragma once

#include "TamberlodeApp/model/Question.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace tamberlode {

// The modal questions and panels of the model. The window answers them with
// real dialogs; tests with a scripted fake. Every call is synchronous on the
// GUI thread: the answer is returned, and events (read results among them) may
// be delivered while it runs.
class AppDialogs {
public:
    virtual ~AppDialogs() = default;

    // A warning with "Cancel" (the default button) and the question's action;
    // true only when the action was chosen.
    virtual bool ask(const Question &question) = 0;

    // PDFs and folders to open, several at once, with `message` shown in the
    // panel; empty when cancelled.
    virtual QList<QUrl> chooseFilesToOpen(const QString &message) = 0;

    // Where to save one file: `name` is proposed, `extension` ("csv" or "ofx")
    // is the allowed type; folders may be created. None when cancelled.
    virtual std::optional<QUrl> chooseSaveFile(const QString &name, const QString &extension,
                                               const QString &message) = 0;

    // A folder to export into (folders only, may be created), with the panel's
    // button titled `prompt`. None when cancelled.
    virtual std::optional<QUrl> chooseFolder(const QString &prompt, const QString &message) = 0;

    enum class ClashAnswer { keepBoth, replace, cancel };
    // Files of the export already exist: an alert with `message`, `detail` and
    // the buttons "Keep Both", "Replace" and "Cancel", in that order.
    virtual ClashAnswer settleClashes(const QString &message, const QString &detail) = 0;

    // The standard About box with the application's credits.
    virtual void showAbout(const QString &credits) = 0;
};

} // namespace tamberlode
