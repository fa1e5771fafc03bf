/*
 * Undo and redo are the same exchange: the model takes the held statement and gives back the one
 * it replaced, which is held for the next turn.
 */
#include "TamberlodeApp/model/StatementSnapshotCommand.h"

#include "TamberlodeApp/model/AppModel.h"

namespace tamberlode {

StatementSnapshotCommand::StatementSnapshotCommand(AppModel *model, ReviewStatement snapshot,
                                                   const QString &actionName)
    : QUndoCommand(actionName), m_model(model), m_snapshot(std::move(snapshot)) {}

void StatementSnapshotCommand::undo() {
    swap();
}

void StatementSnapshotCommand::redo() {
    if (m_skipNextRedo) {
        m_skipNextRedo = false;
        return;
    }
    swap();
}

void StatementSnapshotCommand::swap() {
    // The QPointer turns null once the model is destroyed; the step then does nothing.
    if (!m_model)
        return;
    if (std::optional<ReviewStatement> current = m_model->restore(m_snapshot))
        m_snapshot = std::move(*current);
}

} // namespace tamberlode
