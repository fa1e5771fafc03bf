#include "TamberlodeKit/export/ExportDateFormat.h"

#include "TamberlodeKit/text/RawValue.h"

namespace tamberlode {

QString rawValue(ExportDateFormat format) {
    switch (format) {
    case ExportDateFormat::us:
        return QStringLiteral("us");
    case ExportDateFormat::dayFirst:
        return QStringLiteral("dayFirst");
    case ExportDateFormat::iso:
        return QStringLiteral("iso");
    }
    return {};
}

std::optional<ExportDateFormat> exportDateFormatFromRaw(const QString &raw) {
    return caseFromRaw(allExportDateFormats(), raw);
}

QList<ExportDateFormat> allExportDateFormats() {
    return {ExportDateFormat::us, ExportDateFormat::dayFirst, ExportDateFormat::iso};
}

QString text(ExportDateFormat format, const Day &day) {
    switch (format) {
    case ExportDateFormat::us:
        return QString::asprintf("%02d/%02d/%04d", day.m, day.d, day.y);
    case ExportDateFormat::dayFirst:
        return QString::asprintf("%02d/%02d/%04d", day.d, day.m, day.y);
    case ExportDateFormat::iso:
        break;
    }
    return day.isoText();
}

} // namespace tamberlode
