/*
 * Gives each export format its raw string, file extension and name suffix. The switches have no
 * default, so a compiler that warns about unhandled enumerators points at the ones a new format
 * has to be added to; allExportFormats gives no such warning and needs it too, because the parser
 * takes its candidates from there.
 */
#include "TamberlodeKit/export/ExportFormat.h"

#include "TamberlodeKit/text/RawValue.h"

namespace tamberlode {

QString rawValue(ExportFormat format) {
    switch (format) {
    case ExportFormat::csv:
        return QStringLiteral("csv");
    case ExportFormat::quickBooks3:
        return QStringLiteral("quickBooks3");
    case ExportFormat::quickBooks4:
        return QStringLiteral("quickBooks4");
    case ExportFormat::xero:
        return QStringLiteral("xero");
    case ExportFormat::ofx:
        return QStringLiteral("ofx");
    }
    return {};
}

std::optional<ExportFormat> exportFormatFromRaw(const QString &raw) {
    return caseFromRaw(allExportFormats(), raw);
}

QList<ExportFormat> allExportFormats() {
    return {ExportFormat::csv, ExportFormat::quickBooks3, ExportFormat::quickBooks4,
            ExportFormat::xero, ExportFormat::ofx};
}

QString fileExtension(ExportFormat format) {
    return format == ExportFormat::ofx ? QStringLiteral("ofx") : QStringLiteral("csv");
}

bool isQuickBooks(ExportFormat format) {
    return format == ExportFormat::quickBooks3 || format == ExportFormat::quickBooks4;
}

QString nameSuffix(ExportFormat format) {
    switch (format) {
    case ExportFormat::quickBooks3:
        return QStringLiteral(" (QuickBooks)");
    case ExportFormat::quickBooks4:
        return QStringLiteral(" (QuickBooks 4-column)");
    case ExportFormat::xero:
        return QStringLiteral(" (Xero)");
    // Plain CSV and OFX already differ by extension; the other three share "csv" and are told
    // apart by their suffix.
    case ExportFormat::csv:
    case ExportFormat::ofx:
        return QString();
    }
    return {};
}

} // namespace tamberlode
