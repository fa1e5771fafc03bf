/*
 * Turns the summary of a finished export into the sentences ExportDoneSheet shows, without
 * touching a widget. The main sentence names the written file or folder through locationName. A
 * note whose count is below one stays an empty string, and the sheet hides its label.
 */
#include "TamberlodeApp/shell/ExportDoneContent.h"

#include "TamberlodeApp/model/AppName.h"
#include "TamberlodeApp/window/UiText.h"

#include <QDir>
#include <QFileInfo>

namespace tamberlode {

QString locationName(const QUrl &location) {
    // cleanPath comes first because fileName() of "/home/a/Exports/" is empty; once the slash is
    // dropped it gives "Exports".
    return QFileInfo(QDir::cleanPath(location.toLocalFile())).fileName();
}

ExportDoneContent ExportDoneContent::of(const ExportSummary &summary) {
    ExportDoneContent content;
    const QString name = locationName(summary.location);
    // One file names only its rows; otherwise the sentence counts the files too, and `name` is
    // then the folder's.
    content.summary = summary.files == 1
                          ? uiText("%lld rows in “%@”.", {qint64(summary.rows), name})
                          : uiText("%lld files with %lld rows in “%@”.",
                                   {qint64(summary.files), qint64(summary.rows), name});
    if (summary.zeroLeftOut >= 1)
        content.zeroNote =
            uiText("%lld zero-amount rows left out (QuickBooks doesn’t accept them).",
                   {qint64(summary.zeroLeftOut)});
    if (summary.skipped >= 1)
        content.skippedNote = uiText("%lld statements weren’t exported: they still need a look (a "
                                     "balance, flagged rows or dates to set).",
                                     {qint64(summary.skipped)});
    content.disclaimer = uiText("%@ converts what your statement says. Look over the file before "
                                "you import it, and compare the account’s balance afterwards.",
                                {appName()});
    return content;
}

} // namespace tamberlode
