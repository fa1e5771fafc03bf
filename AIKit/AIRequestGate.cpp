/*
 * Gives each request a fresh id and lets only the latest one finish, once.
 */
#include "AIKit/AIRequestGate.h"

namespace tamberlode {

QUuid AIRequestGate::begin() {
    m_current = QUuid::createUuid();
    return *m_current;
}

bool AIRequestGate::finish(const QUuid &id) {
    if (!isCurrent(id))
        return false;
    m_current.reset();
    return true;
}

} // namespace tamberlode
