/*
 * Folds repeated requests into one queued callback by means of a pending flag.
 */
#include "TamberlodeApp/window/QueuedRefresh.h"

namespace tamberlode {

QueuedRefresh::QueuedRefresh(std::function<void()> refresh, QObject *parent)
    : QObject(parent), m_refresh(std::move(refresh)) {}

void QueuedRefresh::schedule() {
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &QueuedRefresh::flush, Qt::QueuedConnection);
}

void QueuedRefresh::flush() {
    if (!m_pending)
        return;
    // Cleared before the callback, so a request made during it queues another run.
    m_pending = false;
    m_refresh();
}

} // namespace tamberlode
