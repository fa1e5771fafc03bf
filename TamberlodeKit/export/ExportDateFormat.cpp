/*
 * Turns days into text, and date formats to and from their raw strings. text and compactText only
 * wrap the two append functions, which choose field order and separator and leave the digits to
 * appendFields; that one builds the date in a local buffer and appends it to the output in one go.
 */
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

namespace {

// The fields as printf's "%02d" and "%04d" give them, with the separator
// between them, appended digit by digit: the writers call it for every row.
struct Field {
    int value;
    int width;
};

void appendFields(QString &out, std::initializer_list<Field> fields, char16_t separator) {
    // Large enough for three fields: an int takes at most 11 characters with its sign, so 3 * 11
    // and two separators make 35.
    char16_t buffer[48];
    qsizetype size = 0;
    for (const Field &field : fields) {
        if (separator && size > 0)
            buffer[size++] = separator;
        char16_t digits[12];
        int count = 0;
        // Negating as unsigned is defined even for the smallest int, whose positive counterpart an
        // int cannot hold.
        quint32 magnitude = field.value < 0 ? 0u - quint32(field.value) : quint32(field.value);
        do {
            digits[count++] = char16_t(u'0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude > 0);
        const int sign = field.value < 0 ? 1 : 0;
        if (sign)
            buffer[size++] = u'-';
        // The sign counts toward the width: -5 at width 4 gives "-005", 3 at width 2 gives "03",
        // and a longer value is not cut.
        for (int pad = field.width - sign - count; pad > 0; --pad)
            buffer[size++] = u'0';
        // The digits were gathered from last to first, so they are read backwards.
        while (count > 0)
            buffer[size++] = digits[--count];
    }
    out.append(reinterpret_cast<const QChar *>(buffer), size);
}

} // namespace

void appendText(QString &out, ExportDateFormat format, const Day &day) {
    switch (format) {
    case ExportDateFormat::us:
        return appendFields(out, {{day.m, 2}, {day.d, 2}, {day.y, 4}}, u'/');
    case ExportDateFormat::dayFirst:
        return appendFields(out, {{day.d, 2}, {day.m, 2}, {day.y, 4}}, u'/');
    case ExportDateFormat::iso:
        break;
    }
    appendFields(out, {{day.y, 4}, {day.m, 2}, {day.d, 2}}, u'-');
}

void appendCompactText(QString &out, const Day &day) {
    appendFields(out, {{day.y, 4}, {day.m, 2}, {day.d, 2}}, 0);
}

QString text(ExportDateFormat format, const Day &day) {
    QString out;
    appendText(out, format, day);
    return out;
}

QString compactText(const Day &day) {
    QString out;
    appendCompactText(out, day);
    return out;
}

} // namespace tamberlode
