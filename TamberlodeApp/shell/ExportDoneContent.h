#pragma once

#include "TamberlodeApp/model/ExportSummary.h"

#include <QString>

namespace tamberlode {

// The texts of the sheet shown after an export; an empty note is not shown.
struct ExportDoneContent {
    QString summary;
    QString zeroNote;
    QString skippedNote;
    QString disclaimer;

    friend bool operator==(const ExportDoneContent &, const ExportDoneContent &) = default;

    static ExportDoneContent of(const ExportSummary &summary);
};

// The name of the written file or folder, a trailing "/" ignored.
QString locationName(const QUrl &location);

} // namespace tamberlode
