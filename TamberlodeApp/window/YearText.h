#pragma once

#include <QStringView>

#include <optional>

namespace tamberlode {

// A year typed into the year banner: an optional "+" or "-" and ASCII digits,
// nothing else, from 1900 to 2200. Any number of digits is judged without
// overflow.
std::optional<int> validYear(QStringView text);

} // namespace tamberlode
