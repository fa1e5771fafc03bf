#pragma once

#include "TamberlodeKit/export/ExportOptions.h"

#include <QString>

namespace tamberlode {

// Which controls of the export sheet's options form show, for the options and
// the export at hand. Hidden controls keep their values.
struct ExportForm {
    bool amounts = false;
    bool alsoInclude = false;
    bool category = false; // the Category toggle within "Also include"
    bool mixNote = false;
    bool guardFormulas = false;
    bool dates = false;
    bool files = false;
    QString mergedChoice; // the second choice of "Files"

    friend bool operator==(const ExportForm &, const ExportForm &) = default;

    // `categoryWanted`: suggestions are on and available, or some candidate row
    // has a category. `mixes`: a plain CSV file of this export would hold
    // several accounts.
    static ExportForm of(const ExportOptions &options, bool exportAll, bool categoryWanted,
                         bool mixes);
};

// The sheet's title for the number of statements the export covers.
QString exportSheetTitle(bool exportAll, qsizetype candidates);

// The sentence under the format picker; with reversed signs a second sentence
// says which way the amounts go.
QString formatCaption(ExportFormat format, bool reverseSigns);

// "Export…" when every candidate is ready, else "Export 2 of 3…".
QString exportButtonLabel(qsizetype ready, qsizetype candidates);

} // namespace tamberlode
