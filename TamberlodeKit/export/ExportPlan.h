#pragma once

#include "TamberlodeKit/export/ExportFile.h"
#include "TamberlodeKit/export/ExportLabels.h"
#include "TamberlodeKit/export/ExportOptions.h"
#include "TamberlodeKit/review/ReviewStatement.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace tamberlode::Exporter {

// The files an export of these statements makes, in order. OFX gives one file
// per account with rows; plain CSV one file per statement, or one for all when
// merged; QuickBooks and Xero split a statement by account when two or more of
// its accounts have rows, and when merged give one file per account number.
// `now` is only the OFX server time. Whether the statements are ready is the
// caller's concern.
QList<ExportFile> exportFiles(const QList<ReviewStatement> &statements,
                              const ExportOptions &options, const ExportLabels &labels,
                              const QDateTime &now);

// Whether a plain CSV file of this export would hold rows of more than one account.
bool mixesAccounts(const QList<ReviewStatement> &statements, const ExportOptions &options);

// What tells an account's file apart from the other accounts of its statement:
// " - " and its number, or its position when it has none; empty when the
// statement has a single account.
QString accountSuffix(const ReviewStatement &statement, const ReviewAccount &account);

} // namespace tamberlode::Exporter
