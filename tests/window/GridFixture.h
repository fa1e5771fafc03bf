/*
 * Builds a model over ready-made statements for a test, ties it to an undo stack and a beep
 * counter, and gives short access to the rows of the first account.
 */
#pragma once

#include "Platform/Desktop.h"
#include "TamberlodeApp/model/AppModel.h"
#include "tests/window/WindowFixtures.h"

#include <QUndoStack>
#include <QtTest>

#include <memory>

namespace tamberlode::fixtures {

// A model holding one statement, with an undo stack and beeps counted.
struct ModelFixture {
    // Declared before the model that is handed its address, so it is destroyed after it.
    QUndoStack undo;
    std::unique_ptr<AppModel> model = std::make_unique<AppModel>(false);
    int beeps = 0;

    explicit ModelFixture(QList<ReviewStatement> statements) {
        model->setUndoManager(&undo);
        model->setStatements(std::move(statements));
        Desktop::setBeepHandler([this] { ++beeps; });
    }
    // The handler captures this object, so it must not outlive it.
    ~ModelFixture() { Desktop::setBeepHandler({}); }

    const ReviewAccount &account() const { return model->statements().at(0).accounts.at(0); }
    const ReviewRow &row(int i) const { return account().rows.at(i); }
};

// Lets queued refreshes run.
inline void settle() {
    // The second pass can pick up work queued during the first.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace tamberlode::fixtures
