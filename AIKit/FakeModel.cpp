/*
 * Stands in for a real model by answering from a function given at construction. A request is
 * logged, refused if the model is unavailable, held for the delay, checked for cancellation and
 * only then passed to that function. The log is shared between threads and is touched under the
 * lock.
 */
#include "AIKit/FakeModel.h"

#include "AIKit/Race.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <condition_variable>
#include <thread>

namespace tamberlode {

FakeModel::FakeModel(AIAvailability availability, qint64 contextSize,
                     std::optional<std::chrono::nanoseconds> delay, bool ignoresCancellation,
                     Reply reply)
    : m_availability(availability), m_contextSize(contextSize), m_delay(delay),
      m_ignoresCancellation(ignoresCancellation), m_reply(std::move(reply)) {}

FakeModel::FakeModel(QString answer, std::optional<std::chrono::nanoseconds> delay,
                     bool ignoresCancellation)
    : FakeModel(AIAvailability::available(), 4096, delay, ignoresCancellation,
                [answer = std::move(answer)](const AIRequest &) { return answer; }) {}

FakeModel::FakeModel(AIFailure failure)
    : FakeModel(AIAvailability::available(), 4096, std::nullopt, false,
                [failure = std::move(failure)](const AIRequest &) { return failure; }) {}

QList<AIRequest> FakeModel::requests() const {
    std::lock_guard lock(m_lock);
    // The copy is made under the lock, so the caller's list stays as it is while other threads add
    // requests.
    return m_log;
}

QString FakeModel::json(const QJsonValue &value) {
    if (value.isUndefined())
        return QStringLiteral("null");
    // A bare value has no document of its own: write it as the one element of
    // an array and take the brackets off.
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Compact output has no white space around the brackets, so they are exactly the first and
    // last byte: `[7]` becomes `7`.
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

AIResult<QString> FakeModel::respond(const AIRequest &request, std::stop_token stop) {
    {
        // Logged first, so refused and cancelled requests appear too. The lock ends with this
        // block; held through the delay, it would block other callers and requests().
        std::lock_guard lock(m_lock);
        m_log.append(request);
    }
    if (const std::optional<AIUnavailableReason> reason = m_availability.reason())
        return AIFailure{AIFailure::Kind::unavailable, AIUnavailableReasons::summary(*reason)};
    if (m_delay) {
        if (m_ignoresCancellation) {
            std::this_thread::sleep_for(*m_delay);
        } else {
            // Nothing notifies this condition and its predicate stays false, so the wait ends at
            // the deadline or on a stop request. It needs condition_variable_any, the kind whose
            // waits accept a stop token.
            std::mutex sleeping;
            std::condition_variable_any woken;
            std::unique_lock lock(sleeping);
            woken.wait_until(lock, stop, Race::deadlineAfter(*m_delay), [] { return false; });
        }
    }
    // Only a wait that ignores cancellation skips this look.
    if (!(m_delay && m_ignoresCancellation) && stop.stop_requested())
        return AIFailure{AIFailure::Kind::cancelled, QString()};
    // Called without the lock, so a reply function used from several threads must cope with calls
    // at the same time.
    return m_reply(request);
}

} // namespace tamberlode
