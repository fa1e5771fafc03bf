/*
 * Fills an orange notice that tells the user about scanned pages, with a first text that depends
 * on how much of the statement is a scan and a second text that stays the same.
 */
#include "TamberlodeApp/window/ScannedBanner.h"

#include "TamberlodeApp/model/AppName.h"
#include "TamberlodeApp/window/UiText.h"
#include "TamberlodeKit/reading/PageRanges.h"
#include "TamberlodeKit/review/ReviewStatement.h"

namespace tamberlode {

ScannedBanner::ScannedBanner(QWidget *parent)
    : Notice(StatusColor::orange, QStringLiteral("doc.viewfinder"), parent) {}

void ScannedBanner::update(const ReviewStatement &statement) {
    // With five pages of which 2 and 3 are scans, the second wording is taken and names those
    // pages.
    setContent(statement.allPagesScanned()
                   ? uiText("This statement is a scan. Scanned pages aren’t supported in %@ 1.0.",
                            {appName()})
                   : uiText("Page %@ is a scan, so its rows weren’t read.",
                            {pageRanges(statement.scannedPages)}),
               uiText("%@ reads only PDFs with text and doesn’t guess at images. Download the "
                      "statement from your bank’s website (not a scan) and open that instead.",
                      {appName()}));
}

} // namespace tamberlode
