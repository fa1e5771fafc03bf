#pragma once

#include <QUrl>
#include <QUuid>

namespace tamberlode {

// What one export run did. A new id for every run: the window keys its
// after-export sheet on it.
struct ExportSummary {
    QUuid id{};
    QUrl location{}; // the folder, or the file itself when one file was saved
    qsizetype files = 0;
    qsizetype rows = 0;        // rows written over all files
    qsizetype skipped = 0;     // statements the export covered but did not write
    qsizetype zeroLeftOut = 0; // rows left out for a zero amount, over all files

    friend bool operator==(const ExportSummary &, const ExportSummary &) = default;
};

} // namespace tamberlode
