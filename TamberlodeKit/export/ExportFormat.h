#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tamberlode {

// The file formats an export can write.
enum class ExportFormat { csv, quickBooks3, quickBooks4, xero, ofx };

// "csv", "quickBooks3", "quickBooks4", "xero", "ofx"
QString rawValue(ExportFormat format);
std::optional<ExportFormat> exportFormatFromRaw(const QString &raw);
QList<ExportFormat> allExportFormats();

// "ofx" for OFX, "csv" for the table formats.
QString fileExtension(ExportFormat format);
bool isQuickBooks(ExportFormat format);
// What the file plan puts after a title: " (QuickBooks)", " (Xero)" ... or nothing.
QString nameSuffix(ExportFormat format);

} // namespace tamberlode
