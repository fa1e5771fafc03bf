#pragma once

#include <QUuid>

#include <optional>

namespace tamberlode {

// Remembers the one request that counts, so that the late answer of an older
// request can be told apart and dropped. A plain value: its owner serialises
// access.
class AIRequestGate {
public:
    // A new identity that replaces any earlier one.
    QUuid begin();
    void reset() { m_current.reset(); }
    bool isCurrent(const QUuid &id) const { return m_current == id; }
    // Ends the request when it is the current one; false (and no change) otherwise.
    bool finish(const QUuid &id);
    bool isBusy() const { return m_current.has_value(); }

    friend bool operator==(const AIRequestGate &, const AIRequestGate &) = default;

private:
    std::optional<QUuid> m_current;
};

} // namespace tamberlode
