#pragma once

#include "TamberlodeKit/export/AmountStyle.h"
#include "TamberlodeKit/export/ExportDateFormat.h"
#include "TamberlodeKit/export/ExportFormat.h"

#include <QByteArray>

#include <optional>

namespace tamberlode {

// What an export writes. The defaults are those of a first export.
struct ExportOptions {
    ExportFormat format = ExportFormat::csv;
    bool merged = false; // one file for all statements (no effect on OFX)
    ExportDateFormat dateFormat = ExportDateFormat::us;
    // Negates every written amount and the OFX ledger balance. Never stored:
    // it is chosen for one export at a time.
    bool reverseSigns = false;
    AmountStyle amountStyle = AmountStyle::signedAmount;
    // The optional columns of plain CSV; the account and statement columns are
    // also turned on when a file mixes accounts (Exporter::effectiveOptions).
    bool includeBalance = true;
    bool includeAccount = false;
    bool includeStatement = false;
    bool includePage = false;
    bool includeCategory = true; // written only when some row of the file has one
    bool guardFormulas = true;

    friend bool operator==(const ExportOptions &, const ExportOptions &) = default;

    // The stored form: one JSON object of ten keys, without `reverseSigns`.
    QByteArray toJson() const;
    // A missing or null key takes its default and unknown keys are ignored; a
    // value of the wrong type or an unknown enumeration text fails the whole read.
    static std::optional<ExportOptions> fromJson(const QByteArray &json);
};

} // namespace tamberlode
