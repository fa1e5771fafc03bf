#pragma once

#include <QString>

namespace tamberlode {

// "-1234.56", or "-1,234.56" with a group separator; no currency sign. Right
// for every qint64, the smallest included. Writers call it once a cell, so it
// builds the digits directly.
QString formatCents(qint64 cents, char groupSeparator = 0);

} // namespace tamberlode
