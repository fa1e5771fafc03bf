#pragma once

#include "TamberlodeKit/review/ReviewStatement.h"

#include <QPointer>
#include <QUndoCommand>

namespace tamberlode {

class AppModel;

// The one undo step: swaps a whole statement with the copy it holds. The edit
// is applied before the step is pushed, so its first redo does nothing. Rows
// and their strings are shared with the open statement until either changes.
class StatementSnapshotCommand : public QUndoCommand {
public:
    StatementSnapshotCommand(AppModel *model, ReviewStatement snapshot, const QString &actionName);

    void undo() override;
    void redo() override;

    const ReviewStatement &snapshot() const { return m_snapshot; }

private:
    void swap();

    QPointer<AppModel> m_model;
    ReviewStatement m_snapshot;
    bool m_skipNextRedo = true;
};

} // namespace tamberlode
