#pragma once

#include <QObject>

#include <functional>

namespace tamberlode {

// Runs a view's refresh on the next turn of the event loop, once however
// often it was asked for meanwhile, so a refresh never runs inside the event
// (a click, an editor's commit, a popup losing focus) that changed the model,
// where rebuilding would destroy the widget in use.
class QueuedRefresh : public QObject {
    Q_OBJECT

public:
    QueuedRefresh(QObject *parent, std::function<void()> refresh)
        : QObject(parent), m_refresh(std::move(refresh)) {}

    void request() {
        if (m_pending)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(this, &QueuedRefresh::flush, Qt::QueuedConnection);
    }

    // Runs a refresh that was asked for now rather than on the next turn.
    void flush() {
        if (!m_pending)
            return;
        m_pending = false;
        m_refresh();
    }

private:
    std::function<void()> m_refresh;
    bool m_pending = false;
};

} // namespace tamberlode
