#pragma once

#include "TamberlodeKit/text/Day.h"

#include <QList>
#include <QString>

#include <optional>

namespace tamberlode {

// The date column of the table formats; OFX writes its own form.
enum class ExportDateFormat { us, dayFirst, iso };

// "us", "dayFirst", "iso"
QString rawValue(ExportDateFormat format);
std::optional<ExportDateFormat> exportDateFormatFromRaw(const QString &raw);
QList<ExportDateFormat> allExportDateFormats();

// "03/07/2026" (us), "07/03/2026" (dayFirst) or "2026-03-07" (iso).
QString text(ExportDateFormat format, const Day &day);
// "20260307", the date form of OFX.
QString compactText(const Day &day);
// The same texts appended to `out`, for writers that build one long text.
void appendText(QString &out, ExportDateFormat format, const Day &day);
void appendCompactText(QString &out, const Day &day);

} // namespace tamberlode
