#pragma once

#include <QString>

namespace tamberlode {

// A question asked before edits are lost. The alert shows `title` as its
// message, `detail` below it, and two buttons: "Cancel" (the default) and
// `action`, which confirms the loss.
struct Question {
    QString title;
    QString detail;
    QString action;

    friend bool operator==(const Question &, const Question &) = default;
};

} // namespace tamberlode
