/*
 * Decides which option controls the export sheet shows, and words its title, format caption and
 * export button. The functions work from their arguments alone and keep no state, so the sheet can
 * also ask about a format that is not chosen, as it does when it measures its height.
 */
#include "TamberlodeApp/shell/ExportForm.h"

#include "TamberlodeApp/window/UiText.h"

namespace tamberlode {

// Three formats behave alike and two are special: plain CSV alone has the column choices and the
// formula guard, and OFX alone lacks the date and file choices. For Xero with `exportAll`, only
// `dates` and `files` are true and the merged choice reads "One file per account".
ExportForm ExportForm::of(const ExportOptions &options, bool exportAll, bool categoryWanted,
                          bool mixes) {
    const bool csv = options.format == ExportFormat::csv;
    const bool ofx = options.format == ExportFormat::ofx;
    ExportForm form;
    form.amounts = csv;
    form.alsoInclude = csv;
    form.category = csv && categoryWanted;
    form.mixNote = csv && mixes;
    form.guardFormulas = csv;
    form.dates = !ofx;
    form.files = exportAll && !ofx;
    form.mergedChoice = csv ? uiText("One file for all") : uiText("One file per account");
    return form;
}

QString exportSheetTitle(bool exportAll, qsizetype candidates) {
    if (exportAll)
        return uiText("Export %lld Statements", {qint64(candidates)});
    return uiText("Export Statement");
}

// `reversed` starts with the wording for a signed amount; quickBooks4 replaces it because its
// direction lies in two columns. Both QuickBooks cases also drop their usual words on direction
// when signs are reversed, so the two sentences never contradict each other.
QString formatCaption(ExportFormat format, bool reverseSigns) {
    QString first;
    QString reversed = uiText("Signs reversed: money out is positive and money in is negative.");
    switch (format) {
    case ExportFormat::csv:
        first = uiText("UTF-8, opens in Numbers, Excel and Google Sheets.");
        break;
    case ExportFormat::quickBooks3:
        first = reverseSigns ? uiText("Date, Description, Amount. In QuickBooks: Banking › Upload "
                                      "from file.")
                             : uiText("Date, Description, Amount. Money out is negative. In "
                                      "QuickBooks: Banking › Upload from file.");
        break;
    case ExportFormat::quickBooks4:
        first = reverseSigns ? uiText("Date, Description, Credit, Debit. In QuickBooks: Banking › "
                                      "Upload from file.")
                             : uiText("Date, Description, Credit (money in), Debit (money out). "
                                      "In QuickBooks: Banking › Upload from file.");
        reversed = uiText("Signs reversed: money out goes in Credit and money in goes in Debit.");
        break;
    case ExportFormat::xero:
        first = uiText("Xero’s statement CSV (Date, Amount, Payee…). In Xero: Bank account › "
                       "Import a statement.");
        break;
    case ExportFormat::ofx:
        first = uiText("OFX 1.0.2, one file per account. Re-importing the same statement gives "
                       "the same transaction IDs, so money apps can skip duplicates.");
        break;
    }
    return reverseSigns ? first + u' ' + reversed : first;
}

QString exportButtonLabel(qsizetype ready, qsizetype candidates) {
    // With no candidates, 0 equals 0 and the plain label is used; the sheet disables the button
    // then.
    if (ready == candidates)
        return uiText("Export…");
    return uiText("Export %lld of %lld…", {qint64(ready), qint64(candidates)});
}

} // namespace tamberlode
