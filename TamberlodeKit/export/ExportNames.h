#pragma once

#include "TamberlodeKit/export/ExportFile.h"
#include "TamberlodeKit/export/ExportFormat.h"
#include "TamberlodeKit/export/ExportOptions.h"
#include "TamberlodeKit/export/ExportRow.h"

#include <QList>
#include <QSet>
#include <QString>

namespace tamberlode::Exporter {

// The options used for one table file: in plain CSV, rows of two or more
// accounts turn the account column on, and with it, rows of two or more
// statements the statement column. Other formats take the options unchanged.
ExportOptions effectiveOptions(const QList<ExportRow> &rows, const ExportOptions &options);

// A title made into a safe file name with the format's extension. `suffix`
// follows the title ("title" + "suffix" is the name's text) but is kept whole
// when a long name is cut, as is the extension; a cut name leaves room for the
// number a clash may add, within the 255 bytes a file name may have.
QString fileName(const QString &title, ExportFormat format, const QString &suffix = {});
// Drops "*", "?", "\"", "<", ">" and control and format characters.
QString removingForbidden(const QString &text);

// The name, or the first of "base 2.ext", "base 3.ext" ... that clashes with no
// taken name, letter case ignored.
QString uniqueName(const QString &name, const QSet<QString> &taken);
// The files with names unique within the list, the first keeping its own.
QList<ExportFile> uniquingNames(QList<ExportFile> files);

// The identity of an account across statements: its number, or, without one,
// its id (so that accounts without a number are never taken for each other).
QString accountKey(const ReviewAccount &account);

} // namespace tamberlode::Exporter
