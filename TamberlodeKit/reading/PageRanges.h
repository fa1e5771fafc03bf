#pragma once

#include <QList>
#include <QString>

namespace tamberlode {

// How many runs of pages a note names before it counts the rest.
constexpr int maxShownPageRuns = 12;

// Page numbers as a note names them, in a length that does not grow with the
// file: runs of three or more consecutive numbers become ranges, "2, 3, 5–9",
// and beyond `maxRuns` numbers and ranges the pages left are counted,
// "2, 5–9 and 40 more". `pages` ascending, each once.
QString pageRanges(const QList<int> &pages, int maxRuns = maxShownPageRuns);

} // namespace tamberlode
