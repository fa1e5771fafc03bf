#pragma once

#include <QString>

namespace tamberlode {

// Why a statement file gave no result. The user sees one message for all of
// them but tooLarge (a file whose pages do not fit in a reader's memory) and
// noSandbox (no PDF can be read safely on this system); the log says which.
enum class ReadFailure { unreadable, notPdf, locked, tooLarge, noSandbox };

// "unreadable", "notPdf", "locked", "tooLarge", "noSandbox"
QString rawValue(ReadFailure failure);

} // namespace tamberlode
