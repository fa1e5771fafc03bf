#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace tamberlode {

// The one failure of the model kit. `message` is plain English for logs and
// diagnostics and is never shown to the user.
struct AIFailure {
    enum class Kind {
        refusal,
        guardrail,
        context,
        rateLimited,
        unavailable,
        language,
        decoding,
        timeout,
        cancelled,
        error,
    };

    Kind kind = Kind::error;
    QString message;

    friend bool operator==(const AIFailure &, const AIFailure &) = default;

    // Translates an exception thrown by code under a model into a failure.
    static AIFailure fromError(const std::exception &error);

    static QString rawValue(Kind kind);
    static std::optional<Kind> kindFromRawValue(const QString &raw);
    // Worth trying again later: load, a time-out or a model not ready yet.
    static bool isTransient(Kind kind);
};

// What code under a model throws when it notices that its caller gave up;
// translates to a `cancelled` failure.
class CancellationError : public std::exception {
public:
    const char *what() const noexcept override { return "CancellationError()"; }
};

} // namespace tamberlode
