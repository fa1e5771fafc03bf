#pragma once

#include "AIKit/AIAvailability.h"
#include "AIKit/AIRequest.h"
#include "AIKit/AIResult.h"

#include <QJsonValue>

#include <concepts>
#include <optional>
#include <stop_token>

namespace tamberlode {

// A language model the kit can drive. Implementations are shared between
// threads: every member may be called from any thread at once.
class AIModel {
public:
    virtual ~AIModel() = default;

    // Whether the model can answer now.
    virtual AIAvailability availability() const = 0;
    // The size of the model's context window, in tokens.
    virtual qint64 contextSize() const = 0;
    // Answers one request, blocking the calling thread: free text, or the JSON
    // text of the answer when the request has a schema. A model should give up
    // soon after `stop` is requested, but callers never rely on it (AISession
    // does not wait for a model it no longer needs).
    virtual AIResult<QString> respond(const AIRequest &request, std::stop_token stop) = 0;
    // Prepares the model for a session with these instructions; never fails.
    virtual void prewarm(const QString &instructions) = 0;
};

// A type a session can ask for: it reads itself from a checked JSON answer and
// otherwise says why not in `error`.
template <typename T>
concept AIDecodable = requires(const QJsonValue &json, QString &error) {
    { T::decode(json, error) } -> std::same_as<std::optional<T>>;
};

// A decodable type that also knows the answer shape to ask for.
template <typename T>
concept AIGenerable = AIDecodable<T> && requires {
    { T::schema() } -> std::convertible_to<AISchema>;
};

} // namespace tamberlode
