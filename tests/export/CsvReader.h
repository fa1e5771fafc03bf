#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <optional>

// A strict reader of the CSV the exporter writes, for reading files back in
// tests: UTF-8 with an optional byte-order mark, cells separated by commas,
// every record ended by CR LF, quoted cells with doubled quotes inside.
namespace tamberlode::testing {

struct CsvDocument {
    bool byteOrderMark = false;
    QList<QStringList> records;
};

// Absent for text that is not such CSV: a quote inside an unquoted cell, an
// unterminated quote, text after a closing quote, a lone CR or LF outside
// quotes, or a last record without its CR LF.
std::optional<CsvDocument> readCsv(const QByteArray &bytes);

} // namespace tamberlode::testing
