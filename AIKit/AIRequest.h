#pragma once

#include "AIKit/AISchema.h"

#include <QString>

#include <optional>

namespace tamberlode {

// One question to a model.
struct AIRequest {
    // The standing instructions of the session that answers.
    QString instructions;
    QString prompt;
    // The shape of a structured answer; none asks for free text.
    std::optional<AISchema> schema;
    int maxTokens = 0;
    // Always take the most likely next token instead of the model's own sampling.
    bool greedy = false;

    friend bool operator==(const AIRequest &, const AIRequest &) = default;
};

} // namespace tamberlode
