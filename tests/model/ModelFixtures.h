#pragma once

#include "TamberlodeApp/model/AppDialogs.h"
#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeKit/reading/ReadPool.h"
#include "TamberlodeKit/reading/SampleStatement.h"
#include "tests/Patience.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace tamberlode::fixtures {

// Settings go to an INI file in a temporary folder for the whole test run.
inline void useTemporarySettings(const QTemporaryDir &dir) {
    QCoreApplication::setOrganizationName(QStringLiteral("TamberlodeTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_model"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    QSettings().clear();
}

// Scripted answers to the model's questions and panels, with a record of
// what was asked. `whileAsking` runs inside a question, as a modal alert's
// event loop would.
struct ScriptedDialogs final : AppDialogs {
    bool answer = false;
    std::function<void()> whileAsking;
    QList<Question> questions;
    QList<bool> askingDuringQuestion;
    AppModel *model = nullptr;

    QList<QUrl> filesToOpen;
    QString openMessage;

    std::optional<QUrl> saveFile;
    QStringList saveRequests; // name and extension of each request
    std::optional<QUrl> folder;
    QString folderMessage;

    ClashAnswer clashAnswer = ClashAnswer::cancel;
    std::function<void()> whileSettling;
    QStringList clashTexts; // message and detail of each alert

    QString about;

    bool ask(const Question &question) override {
        questions.append(question);
        if (model)
            askingDuringQuestion.append(model->asking());
        if (whileAsking)
            whileAsking();
        return answer;
    }
    QList<QUrl> chooseFilesToOpen(const QString &message) override {
        openMessage = message;
        return filesToOpen;
    }
    std::optional<QUrl> chooseSaveFile(const QString &name, const QString &extension,
                                       const QString &) override {
        saveRequests << name << extension;
        return saveFile;
    }
    std::optional<QUrl> chooseFolder(const QString &, const QString &message) override {
        folderMessage = message;
        return folder;
    }
    ClashAnswer settleClashes(const QString &message, const QString &detail) override {
        clashTexts << message << detail;
        if (whileSettling)
            whileSettling();
        return clashAnswer;
    }
    void showAbout(const QString &credits) override { about = credits; }
};

// Installs scripted dialogs in the model and gives access to them.
inline ScriptedDialogs &script(AppModel &model) {
    auto dialogs = std::make_unique<ScriptedDialogs>();
    dialogs->model = &model;
    ScriptedDialogs &ref = *dialogs;
    model.setDialogs(std::move(dialogs));
    return ref;
}

inline ReviewRow modelRow(qint64 cents, const QString &description = QStringLiteral("Coffee"),
                          std::optional<qint64> balance = std::nullopt) {
    return {.id = QUuid::createUuid(),
            .date = Day{2024, 3, 5},
            .description = description,
            .cents = cents,
            .balance = balance,
            .page = 1};
}

// An account whose printed ends agree with its rows: it balances.
inline ReviewAccount balancedAccount(const QList<qint64> &amounts, qint64 opening = 10000) {
    ReviewAccount account{.id = QUuid::createUuid(), .number = QStringLiteral("1234")};
    qint64 closing = opening;
    for (qint64 cents : amounts) {
        account.rows.append(modelRow(cents));
        closing += cents;
    }
    account.opening = opening;
    account.closing = closing;
    return account;
}

// A statement ready to export unless changed: rows, no notes, balancing.
inline ReviewStatement readyStatement(const QString &name,
                                      const QList<qint64> &amounts = {-500, 1200, -300}) {
    return {.id = QUuid::createUuid(),
            .name = name,
            .fingerprint = QStringLiteral("t-") + name,
            .accounts = {balancedAccount(amounts)}};
}

inline QList<QUuid> rowIDs(const ReviewAccount &account) {
    QList<QUuid> ids;
    for (const ReviewRow &row : account.rows)
        ids.append(row.id);
    return ids;
}

// Waits until every read under way has come back.
// Also waits for the read pool, which holds on to a read whose result was
// dropped (a statement closed meanwhile), so no read outlives its test.
inline bool readsFinish(AppModel &model) {
    return QTest::qWaitFor([&] { return model.reading().isEmpty(); }, testing::patienceMs) &&
           waitForReads(testing::patienceMs);
}

// Draws a sample statement PDF into the folder (made if missing); its path.
inline QString samplePdf(SampleStatement sample, const QString &folder) {
    QDir().mkpath(folder);
    return std::get<QString>(write(sample, folder));
}

// Opens the PDF and waits for it to be read.
inline bool openAndRead(AppModel &model, const QString &path) {
    model.open({QUrl::fromLocalFile(path)});
    return readsFinish(model);
}

} // namespace tamberlode::fixtures
