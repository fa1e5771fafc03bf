/*
 * Puts a question to the model on another thread, waits for whichever comes first of answer,
 * deadline and stop request, and hands back one result. Free text is returned as it came. A
 * structured answer goes on through JSON reading and the schema check here, then through T::decode
 * in the header, and the first step that fails ends the path. The prompt budget is separate
 * arithmetic that callers can use to size a prompt beforehand.
 */
#include "AIKit/AISession.h"

#include "AIKit/ModelThreads.h"
#include "AIKit/Race.h"
#include "TamberlodeKit/text/CheckedMath.h"
#include "TamberlodeKit/text/Unicode.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <limits>

namespace tamberlode {

namespace {

using Kind = AIFailure::Kind;

// "30.0 seconds", "0.005 seconds".
QString durationText(std::chrono::nanoseconds duration) {
    // Nine decimals reach down to one nanosecond. Zeros are then taken off, but one digit stays
    // after the point: 30.000000000 becomes 30.0, and 0.005000000 becomes 0.005.
    QString seconds = QString::number(std::chrono::duration<double>(duration).count(), 'f', 9);
    while (seconds.endsWith(QLatin1Char('0')) && !seconds.endsWith(QLatin1String(".0")))
        seconds.chop(1);
    return seconds + QLatin1String(" seconds");
}

// Reads a JSON text whose top level may also be a bare value (7, "a", true).
std::optional<QJsonValue> readJson(const QString &text) {
    QJsonParseError error;
    // The brackets turn any value into an array element, so `7` is parsed as `[7]`. The size test
    // then rejects empty text, which parses as an empty array, and `1,2`, which parses as two
    // elements.
    const QJsonDocument document = QJsonDocument::fromJson('[' + text.toUtf8() + ']', &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return std::nullopt;
    return document.array().first();
}

// Runs on the model's thread and lets no exception out: one that escaped would skip the call to
// race->finish, and the waiting caller would not get the model's failure.
AIResult<QString> answer(AIModel &model, const AIRequest &request, std::stop_token stop) {
    try {
        return model.respond(request, std::move(stop));
    } catch (const std::exception &error) {
        return AIFailure::fromError(error);
    } catch (...) {
        return AIFailure{Kind::error, QStringLiteral("unknown exception")};
    }
}

// An overflow can only go one way for each sign of b: taking away a negative number runs past the
// top, taking away a positive one past the bottom.
qint64 saturatingSub(qint64 a, qint64 b) {
    const std::optional<qint64> r = checkedSub(a, b);
    if (!r)
        return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return *r;
}

} // namespace

AISession::AISession(std::shared_ptr<AIModel> model, QString instructions,
                     std::chrono::nanoseconds timeout)
    : m_model(std::move(model)), m_instructions(std::move(instructions)), m_timeout(timeout) {}

AIResult<QString> AISession::respond(const QString &prompt, int maxTokens,
                                     std::stop_token stop) const {
    return run(AIRequest{m_instructions, prompt, std::nullopt, maxTokens, true}, std::move(stop));
}

AIResult<QString> AISession::run(const AIRequest &request, std::stop_token stop) const {
    if (stop.stop_requested())
        return AIFailure{Kind::cancelled, QString()};
    // The deadline is set before the thread is started, so the time that takes counts against the
    // limit.
    const auto deadline = Race::deadlineAfter(m_timeout);
    // The lambda owns a share of the race and the model and a copy of the request, because it may
    // still be running after this call has returned, or after the session is gone.
    auto race = std::make_shared<Race>();
    std::stop_source model =
        ModelThreads::shared().start([race, model = m_model, request](std::stop_token modelStop) {
            race->finish(answer(*model, request, std::move(modelStop)));
        });
    const AIFailure timeout{Kind::timeout,
                            QLatin1String("no answer in ") + durationText(m_timeout)};
    AIResult<QString> result = race->wait(deadline, std::move(stop), timeout);
    // Comes after the wait, when the result is settled, and tells a model that lost the race that
    // its answer is no longer wanted.
    model.request_stop();
    return result;
}

AIResult<QJsonValue> AISession::checkedAnswer(const QString &prompt, const AISchema &schema,
                                              int maxTokens, std::stop_token stop) const {
    const AIResult<QString> text =
        run(AIRequest{m_instructions, prompt, schema, maxTokens, true}, std::move(stop));
    if (!text.ok())
        return text.failure();
    const std::optional<QJsonValue> json = readJson(text.value());
    if (!json)
        return AIFailure{Kind::decoding,
                         QLatin1String("not JSON: ") + Unicode::graphemePrefix(text.value(), 120)};
    if (std::optional<QString> message = schema.check(*json, QStringLiteral("answer")))
        return AIFailure{Kind::decoding, *message};
    return *json;
}

AIFailure AISession::undecodable(const QString &error) {
    return AIFailure{Kind::decoding, Unicode::graphemePrefix(error, 200)};
}

// With a context of 4096, 500 and 500 reserved and 300 characters of instructions: 4096 - 1000 -
// (100 + 50) leaves 2946 tokens, or 8838 characters. Steps that would overflow stop at the limits
// of qint64, and a budget that is used up gives 0, not a negative number.
qint64 AISession::promptBudget(qint64 reserved, qint64 reservedToo) const {
    const qint64 instructionTokens = Unicode::graphemeCount(m_instructions) / 3;
    qint64 free = saturatingSub(m_model->contextSize(), reserved);
    free = saturatingSub(free, reservedToo);
    free = saturatingSub(free, instructionTokens + 50);
    if (free <= 0)
        return 0;
    return free > std::numeric_limits<qint64>::max() / 3 ? std::numeric_limits<qint64>::max()
                                                         : free * 3;
}

} // namespace tamberlode
