#pragma once

#include "AIKit/AIFailure.h"

#include <utility>
#include <variant>

namespace tamberlode {

// A value or the failure that stood in its way; what every model call gives.
template <typename T> class AIResult {
public:
    AIResult(T value) : m_result(std::move(value)) {}
    AIResult(AIFailure failure) : m_result(std::move(failure)) {}

    bool ok() const { return std::holds_alternative<T>(m_result); }
    const T &value() const { return std::get<T>(m_result); }
    const AIFailure &failure() const { return std::get<AIFailure>(m_result); }

    friend bool operator==(const AIResult &, const AIResult &) = default;

private:
    std::variant<T, AIFailure> m_result;
};

} // namespace tamberlode
