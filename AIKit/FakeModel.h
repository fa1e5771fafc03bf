#pragma once

#include "AIKit/AIModel.h"

#include <QJsonValue>
#include <QList>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

namespace tamberlode {

// A model whose answers are scripted: a chosen availability, context size and
// delay, and a record of every request it was asked. Shared by reference
// (hold it in a shared_ptr); safe to ask from several threads at once.
class FakeModel final : public AIModel {
public:
    // Called on the answering thread, outside any lock; must be thread-safe.
    using Reply = std::function<AIResult<QString>(const AIRequest &)>;

    FakeModel(AIAvailability availability, qint64 contextSize,
              std::optional<std::chrono::nanoseconds> delay, bool ignoresCancellation, Reply reply);
    // Available, 4096 tokens, always this answer.
    explicit FakeModel(QString answer, std::optional<std::chrono::nanoseconds> delay = std::nullopt,
                       bool ignoresCancellation = false);
    // Available, 4096 tokens, no delay, always this failure.
    explicit FakeModel(AIFailure failure);

    // Every request received so far, in order of arrival.
    QList<AIRequest> requests() const;

    // Compact JSON text of a value (object keys sorted), for scripting the
    // answers to structured requests; "null" for an undefined value.
    static QString json(const QJsonValue &value);

    AIAvailability availability() const override { return m_availability; }
    qint64 contextSize() const override { return m_contextSize; }
    // Records the request; fails when unavailable; waits the delay (cut short
    // by `stop` unless cancellation is ignored, and then fails as cancelled);
    // then replies.
    AIResult<QString> respond(const AIRequest &request, std::stop_token stop) override;
    void prewarm(const QString &) override {}

private:
    const AIAvailability m_availability;
    const qint64 m_contextSize;
    const std::optional<std::chrono::nanoseconds> m_delay;
    const bool m_ignoresCancellation;
    const Reply m_reply;

    mutable std::mutex m_lock;
    QList<AIRequest> m_log;
};

} // namespace tamberlode
