#pragma once

#include <QObject>

#include <functional>

namespace tamberlode {

// Runs a view's refresh on the next turn of the event loop, once however many
// model signals asked for it. A refresh never runs inside the event that
// caused it (a mouse press, an editor's commit, a popup losing focus), where
// rebuilding would destroy the widget in use.
class QueuedRefresh : public QObject {
    Q_OBJECT

public:
    QueuedRefresh(std::function<void()> refresh, QObject *parent);

    void schedule();
    bool pending() const { return m_pending; }
    // Runs a pending refresh now (a view about to be shown or measured).
    void flush();

private:
    std::function<void()> m_refresh;
    bool m_pending = false;
};

} // namespace tamberlode
