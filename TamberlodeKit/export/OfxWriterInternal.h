#pragma once

// Internal to the OFX writer: steps its tests check one by one. Callers use
// OfxWriter.h.

#include "TamberlodeKit/export/ExportOptions.h"
#include "TamberlodeKit/review/ReviewRow.h"

#include <QString>
#include <QStringList>

namespace tamberlode::Exporter {

// The STMTTRN line of the row at `index` of its account, without line end.
QString ofxTransaction(qsizetype index, const ReviewRow &row, const ExportOptions &options,
                       const QStringList &fitIDs);

} // namespace tamberlode::Exporter
