#pragma once

#include "TamberlodeKit/export/ExportFile.h"
#include "TamberlodeKit/export/ExportLabels.h"
#include "TamberlodeKit/export/ExportOptions.h"
#include "TamberlodeKit/export/ExportRow.h"

#include <QList>
#include <QString>

#include <optional>

namespace tamberlode::Exporter {

// One table file (plain CSV, QuickBooks or Xero) named after the title and the
// suffix (see fileName). Plain CSV starts with a UTF-8 byte-order mark, the
// others don't; QuickBooks leaves rows of amount zero out and counts them.
ExportFile tableFile(const QString &title, const QList<ExportRow> &rows,
                     const ExportOptions &options, const ExportLabels &labels,
                     const QString &suffix = {});
// The file's text with the options as given, every line ending in CR LF.
QString tableText(const QList<ExportRow> &rows, const ExportOptions &options,
                  const ExportLabels &labels);

// A text cell of plain CSV on one line, control characters shown as spaces and
// bidirectional controls dropped; with the guard, a leading "=", "+", "-" or "@"
// gets an apostrophe so that spreadsheets don't run it as a formula.
QString textCell(const QString &text, bool guard);
// A payee cell of QuickBooks and Xero, cleaned like a text cell and always
// guarded; a leading sign before a plain number ("-5.00 refund", "+44 20") is
// left as it is while nothing after the number could make it a formula.
QString payeeCell(const QString &description);
// The number of a description such as "CHECK 1042", "chk 12" or "Cheque 77".
std::optional<QString> chequeNumber(const QString &description);

// The value with its sign turned; amounts are read with at most 12 digits, so
// only the one value without a negative counterpart needs a stand-in.
qint64 negatedCents(qint64 cents);
// A row's amount as written: negated when the signs are reversed.
qint64 signedValue(qint64 cents, const ExportOptions &options);
// The plain money text of the magnitude, without sign.
QString magnitudeText(qint64 cents);

} // namespace tamberlode::Exporter
