#pragma once

#include "AIKit/AIModel.h"

#include <QJsonValue>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>

namespace tamberlode {

// A model bound to fixed instructions and a time limit.
//
// Every call blocks the calling thread until it has exactly one result: the
// model's answer or failure, a `timeout` failure once the limit has passed, or
// a `cancelled` failure as soon as `stop` is requested (at once when it is
// requested before the call; the model is then not asked). Run it off the GUI
// thread, on a thread that is not shared with long work: the waiting caller is
// what keeps the time. The model itself answers on a thread of its own
// (ModelThreads), which is asked to stop once the result is settled; a model
// that goes on regardless delays no caller.
class AISession {
public:
    AISession(std::shared_ptr<AIModel> model, QString instructions,
              std::chrono::nanoseconds timeout);

    const std::shared_ptr<AIModel> &model() const { return m_model; }
    const QString &instructions() const { return m_instructions; }
    std::chrono::nanoseconds timeout() const { return m_timeout; }
    void setTimeout(std::chrono::nanoseconds timeout) { m_timeout = timeout; }

    // Free text, as the model gives it.
    AIResult<QString> respond(const QString &prompt, int maxTokens,
                              std::stop_token stop = {}) const;

    // An answer in the given shape: read as JSON, checked against the schema,
    // then decoded into T. Each step that fails gives a `decoding` failure.
    template <AIDecodable T>
    AIResult<T> respond(const QString &prompt, const AISchema &schema, int maxTokens,
                        std::stop_token stop = {}) const {
        AIResult<QJsonValue> answer = checkedAnswer(prompt, schema, maxTokens, std::move(stop));
        if (!answer.ok())
            return answer.failure();
        QString error;
        if (std::optional<T> value = T::decode(answer.value(), error))
            return std::move(*value);
        return undecodable(error);
    }

    // Like the above, with T's own schema.
    template <AIGenerable T>
    AIResult<T> respondGenerating(const QString &prompt, int maxTokens,
                                  std::stop_token stop = {}) const {
        return respond<T>(prompt, T::schema(), maxTokens, std::move(stop));
    }

    // One guarded request (the three above go through here).
    AIResult<QString> run(const AIRequest &request, std::stop_token stop = {}) const;

    // How many characters of prompt still fit beside the instructions, with
    // `reserved` and `reservedToo` tokens kept back; three characters count
    // as a token, and 50 tokens stay free.
    qint64 promptBudget(qint64 reserved, qint64 reservedToo) const;

private:
    AIResult<QJsonValue> checkedAnswer(const QString &prompt, const AISchema &schema, int maxTokens,
                                       std::stop_token stop) const;
    static AIFailure undecodable(const QString &error);

    std::shared_ptr<AIModel> m_model;
    QString m_instructions;
    std::chrono::nanoseconds m_timeout;
};

} // namespace tamberlode
