#pragma once

#include <QString>

namespace tamberlode {

// Why a statement file gave no result. The user sees one message for all of
// them but tooLarge (a file whose pages do not fit in a reader's memory); the
// log says which.
enum class ReadFailure { unreadable, notPdf, locked, tooLarge };

// "unreadable", "notPdf", "locked", "tooLarge"
QString rawValue(ReadFailure failure);

} // namespace tamberlode
