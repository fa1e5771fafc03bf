#pragma once

#include "TamberlodeKit/export/ExportOptions.h"
#include "TamberlodeKit/review/ReviewStatement.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tamberlode::Exporter {

// One account of a statement as an OFX 1.0.2 document: the SGML header, a
// sign-on response and a bank or card statement response, each line ended by
// CR LF. Everything the writer builds is printable ASCII.
QString ofxDocument(const ReviewStatement &statement, const ReviewAccount &account,
                    const ExportOptions &options, const QDateTime &now);

// The transaction ids of the account's rows, in row order. An id comes from
// the row's content, so that importing the same statement again finds the
// transactions it already has: the account number, the date, the raw amount,
// the description without case or punctuation, and how many rows with all of
// these came before it.
QStringList fitIDs(const ReviewAccount &account);

// "yyyyMMddHHmmss" in UTC.
QString ofxTimestamp(const QDateTime &time);
// Printable ASCII (32 to 126) stays; every other scalar becomes a space.
QString asciiText(const QString &text);

} // namespace tamberlode::Exporter
