#pragma once

#include <QObject>

#include <functional>

namespace tamberlode {

// Runs a view's refresh on the next turn of the event loop, once however
// often it was asked for meanwhile, so a refresh never runs inside the event
// (a click, an editor's commit) that changed the model.
class QueuedRefresh : public QObject {
    Q_OBJECT

public:
    QueuedRefresh(QObject *parent, std::function<void()> refresh)
        : QObject(parent), m_refresh(std::move(refresh)) {}

    void request() {
        if (m_pending)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_pending = false;
                m_refresh();
            },
            Qt::QueuedConnection);
    }

private:
    std::function<void()> m_refresh;
    bool m_pending = false;
};

} // namespace tamberlode
