#pragma once

#include <QList>
#include <QString>

#include <compare>
#include <optional>

namespace tamberlode {

// A calendar day without time or time zone.
struct Day {
    int y = 0;
    int m = 0;
    int d = 0;

    friend bool operator==(const Day &, const Day &) = default;
    friend auto operator<=>(const Day &, const Day &) = default;

    // "2024-03-05"
    QString isoText() const;
    // The Julian day number; the difference of two is the distance in days.
    qint64 number() const;

    static bool isValid(int y, int m, int d);
    static int daysInMonth(int y, int m);

    static std::optional<Day> earliest(const QList<Day> &days);
    static std::optional<Day> latest(const QList<Day> &days);
};

size_t qHash(const Day &day, size_t seed = 0);

} // namespace tamberlode
