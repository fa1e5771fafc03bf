#include "tests/export/CsvReader.h"

#include <QString>

namespace tamberlode::testing {

std::optional<CsvDocument> readCsv(const QByteArray &bytes) {
    CsvDocument document;
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF")) {
        document.byteOrderMark = true;
        body.remove(0, 3);
    }
    const QString text = QString::fromUtf8(body);
    QStringList record;
    QString cell;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        // One cell, quoted or not, then a comma or the CR LF of the record.
        cell.clear();
        if (text[i] == u'"') {
            ++i;
            for (;;) {
                if (i >= n)
                    return std::nullopt; // unterminated quote
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        cell += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell += text[i++];
            }
        } else {
            while (i < n && text[i] != u',' && text[i] != u'\r' && text[i] != u'\n') {
                if (text[i] == u'"')
                    return std::nullopt;
                cell += text[i++];
            }
        }
        record.append(cell);
        if (i < n && text[i] == u',') {
            ++i;
            if (i == n)
                return std::nullopt; // a comma must be followed by a cell
            continue;
        }
        if (i + 1 < n && text[i] == u'\r' && text[i + 1] == u'\n') {
            i += 2;
            document.records.append(record);
            record.clear();
            continue;
        }
        return std::nullopt; // text after a quote, a lone CR or LF, or no CR LF at the end
    }
    if (!record.isEmpty())
        return std::nullopt;
    return document;
}

} // namespace tamberlode::testing
