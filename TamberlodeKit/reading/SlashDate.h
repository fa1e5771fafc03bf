#pragma once

#include <QStringView>

#include <optional>

namespace tamberlode {

// A numeric date word such as "3/5" or "03/05/2024": views into the word, the
// year empty where none is printed. Read by hand, not by a pattern, since it
// is asked of many words; it takes exactly what the pattern
//   ^(\d{1,2})/(\d{1,2})(?:/(\d{2}|\d{4}))?$
// takes with ASCII digits, part for group.
struct SlashDate {
    QStringView first;  // month or day, by the statement's order
    QStringView second; // the other
    QStringView year;   // two or four digits

    static std::optional<SlashDate> scan(QStringView word);
};

} // namespace tamberlode
