#pragma once

#include <QString>

namespace tamberlode {

// Why a statement file gave no result. The user sees one message for all of
// them; the log says which.
enum class ReadFailure { unreadable, notPdf, locked };

// "unreadable", "notPdf", "locked"
QString rawValue(ReadFailure failure);

} // namespace tamberlode
