#pragma once

#include "TamberlodeKit/text/Day.h"

#include <QStringList>

#include <optional>

namespace tamberlode {

// A date as printed, before its year is known.
struct PartialDate {
    std::optional<int> year;
    int month = 0;
    int day = 0;

    friend bool operator==(const PartialDate &, const PartialDate &) = default;

    struct Parsed;
    struct Resolved;

    // Reads a date from the first one to three words; only the first three are
    // looked at.
    static std::optional<Parsed> parse(const QStringList &words, bool dayFirst);

    // The day with this month and day (the year is ignored) nearest to the
    // period, trying the period end's year, the year before and the year after;
    // only years 1 to 9999 count.
    std::optional<Resolved> resolve(const Day &periodStart, const Day &periodEnd) const;
};

struct PartialDate::Parsed {
    PartialDate date;
    int wordsUsed = 0;
    friend bool operator==(const Parsed &, const Parsed &) = default;
};

struct PartialDate::Resolved {
    Day day;
    qint64 distance = 0; // days outside the period, 0 inside it
    friend bool operator==(const Resolved &, const Resolved &) = default;
};

} // namespace tamberlode
