#pragma once

#include "TamberlodeKit/reading/DateOrder.h"
#include "TamberlodeKit/reading/PageText.h"
#include "TamberlodeKit/reading/ReadFailure.h"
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

// Opens the PDF at `path` and parses its text layer. No result when the file
// cannot be read, is not a PDF or is locked by a password: the reason is
// logged under "tamberlode.reading" and set in `failure` when one is given.
std::optional<StatementResult> parse(const QString &path, const ParseOptions &options,
                                     ReadFailure *failure = nullptr);

} // namespace StatementParser
} // namespace tamberlode
