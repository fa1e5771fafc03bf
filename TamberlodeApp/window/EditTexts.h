#pragma once

#include <QString>

#include <optional>

namespace tamberlode {

// The two forms of an editable value: the plain text that is edited, and the
// text shown while the cell is idle when it differs (grouped money, "/????");
// and what to say when a typed text is refused.
struct EditTexts {
    QString value;
    std::optional<QString> display;
    QString refusal;

    friend bool operator==(const EditTexts &, const EditTexts &) = default;

    QString shown() const { return display.value_or(value); }
    // Leaving the editor commits only a text that differs from both forms, so
    // tabbing through a cell or retyping what was shown registers no edit.
    bool shouldCommit(const QString &typed) const { return typed != value && typed != shown(); }
};

} // namespace tamberlode
