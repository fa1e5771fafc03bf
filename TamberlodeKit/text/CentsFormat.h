#pragma once

#include <QString>

#include <optional>

namespace tamberlode {

// "-1234.56", or "-1,234.56" with a group separator; no currency sign. Right
// for every qint64, the smallest included. Writers call it once a cell, so it
// builds the digits directly.
QString formatCents(qint64 cents, char groupSeparator = 0);
// Plain money text: "-1234.56", "0.07"; "?" when absent. No grouping.
QString centsText(std::optional<qint64> cents);

} // namespace tamberlode
