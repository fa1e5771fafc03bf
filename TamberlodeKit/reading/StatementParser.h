#pragma once

#include "TamberlodeKit/reading/DateOrder.h"
#include "TamberlodeKit/reading/PageText.h"
#include "TamberlodeKit/reading/StatementResult.h"

#include <QList>
#include <QString>

#include <optional>

namespace tamberlode {

// Turns the text layer of one statement into its accounts, rows, balances,
// period and notes. Pure: every call keeps its own state, so several files can
// be parsed at once on different threads.
namespace StatementParser {

StatementResult parse(const QList<PageText> &pages, const ParseOptions &options);

// Opens the PDF at `path` and parses its text layer; no result when the file
// cannot be opened as a PDF or is locked by a password.
std::optional<StatementResult> parse(const QString &path, const ParseOptions &options);

} // namespace StatementParser
} // namespace tamberlode
