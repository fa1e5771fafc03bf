/*
 * Turns calendar days into text and day numbers and checks them against the Gregorian month
 * lengths, applying the leap year rule to every year.
 */
#include "TamberlodeKit/text/Day.h"

#include <QHashFunctions>

#include <algorithm>

namespace tamberlode {

QString Day::isoText() const {
    return QString::asprintf("%04d-%02d-%02d", y, m, d);
}

qint64 Day::number() const {
    // Wide enough that no year, month or day an int can hold overflows.
    const qint64 a = (14 - qint64(m)) / 12;
    // January and February count as months 10 and 11 of the year before, so a leap day ends its
    // year and shifts no later month. For 2024-03-05, a is 0, years 6824 and months 0, which gives
    // 2460375.
    const qint64 years = qint64(y) + 4800 - a;
    const qint64 months = qint64(m) + 12 * a - 3;
    return d + (153 * months + 2) / 5 + 365 * years + years / 4 - years / 100 + years / 400 - 32045;
}

int Day::daysInMonth(int y, int m) {
    switch (m) {
    case 2:
        return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0 ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    default:
        return 0;
    }
}

bool Day::isValid(int y, int m, int d) {
    // A month outside 1-12 has 0 days, so no day passes for it.
    return d >= 1 && d <= daysInMonth(y, m);
}

std::optional<Day> Day::earliest(const QList<Day> &days) {
    if (days.isEmpty())
        return std::nullopt;
    return *std::min_element(days.begin(), days.end());
}

std::optional<Day> Day::latest(const QList<Day> &days) {
    if (days.isEmpty())
        return std::nullopt;
    return *std::max_element(days.begin(), days.end());
}

size_t qHash(const Day &day, size_t seed) {
    return qHashMulti(seed, day.y, day.m, day.d);
}

} // namespace tamberlode
