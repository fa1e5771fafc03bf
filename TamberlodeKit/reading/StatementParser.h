#pragma once

#include "TamberlodeKit/reading/DateOrder.h"
#include "TamberlodeKit/reading/PageText.h"
#include "TamberlodeKit/reading/ReadFailure.h"
#include "TamberlodeKit/reading/StatementResult.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tamberlode {

// Turns the text layer of one statement into its accounts, rows, balances,
// period and notes. Pure: every call keeps its own state, so several files can
// be parsed at once on different threads.
namespace StatementParser {

struct Run;

StatementResult parse(const QList<PageText> &pages, const ParseOptions &options);

// Parses a statement one page at a time, in page order, as parse() does all at
// once, so that a long statement's text need not be held whole.
class PageReader {
public:
    explicit PageReader(const ParseOptions &options);
    ~PageReader();
    void read(const PageText &page);
    // The statement read so far; the reader is spent.
    StatementResult finish();

private:
    std::unique_ptr<Run> m_run;
};

// Opens the PDF at `path` and parses its text layer. No result when the file
// cannot be read, is not a PDF or is locked by a password: the reason is
// logged under "tamberlode.reading" and set in `failure` when one is given.
std::optional<StatementResult> parse(const QString &path, const ParseOptions &options,
                                     ReadFailure *failure = nullptr);

} // namespace StatementParser
} // namespace tamberlode
