#pragma once

#include "TamberlodeKit/review/ReviewStatement.h"

namespace tamberlode {

// One input row of a table file with the account and the statement it belongs
// to. The pointers borrow from the statements handed to the export, which
// outlive the call that writes the file; copying whole statements per row
// would cost more than the writing.
struct ExportRow {
    const ReviewStatement *statement = nullptr;
    const ReviewAccount *account = nullptr;
    const ReviewRow *row = nullptr;

    friend bool operator==(const ExportRow &, const ExportRow &) = default;
};

} // namespace tamberlode
