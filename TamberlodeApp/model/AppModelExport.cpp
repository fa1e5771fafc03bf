/*
 * Turns the statements chosen for export into files on disk and then clears their unsaved marks.
 * exportStatements keeps the candidates that are ready and defers runExport, which builds the
 * files and passes them to saveFile or saveInFolder. Both of these return the place written to, or
 * nothing when the user cancels or a write fails. finishExport is reached only with a place in
 * hand, so a cancelled or failed export leaves the marks as they were.
 */
#include "TamberlodeApp/model/AppModel.h"

#include "TamberlodeApp/model/ExportWriting.h"
#include "TamberlodeApp/model/Localized.h"
#include "TamberlodeKit/export/Exporter.h"

#include <QDateTime>
#include <QDir>
#include <QTimer>

#include <algorithm>
#include <numeric>

namespace tamberlode {

namespace {

// The names an alert lists for a clash: the first four.
constexpr qsizetype listedClashes = 4;

} // namespace

void AppModel::showExportSheet(bool all) {
    // A request for all counts only with two or more statements. Sign reversal is turned off at
    // each showing, while the other options are passed on as they stand.
    setExportAll(all && m_statements.size() > 1);
    ExportOptions options = m_exportOptions;
    options.reverseSigns = false;
    setExportOptions(options);
    setShowExport(true);
}

void AppModel::exportStatements() {
    const QList<ReviewStatement> candidates = exportCandidates();
    QList<ReviewStatement> ready;
    std::copy_if(candidates.cbegin(), candidates.cend(), std::back_inserter(ready),
                 [](const ReviewStatement &s) { return s.readyToExport(); });
    if (ready.isEmpty())
        return;
    // Counted now: a read that finishes before the run would change the candidates.
    const qsizetype skipped = candidates.size() - ready.size();
    setShowExport(false);
    // The zero timer starts the run from the event loop, once this call has returned and the
    // sheet's flag is already down. The list and the count are captured by value because the
    // locals are gone by then, and a model destroyed first takes the pending run with it.
    QTimer::singleShot(0, this, [this, ready, skipped] { runExport(ready, skipped); });
}

ExportLabels AppModel::exportLabels() {
    return {.date = localized("Date"),
            .description = localized("Description"),
            .amount = localized("Amount"),
            .moneyOut = localized("Money Out"),
            .moneyIn = localized("Money In"),
            .balance = localized("Balance"),
            .account = localized("Account"),
            .statement = localized("Statement"),
            .page = localized("Page"),
            .category = localized("Category"),
            .merged = localized("Statements")};
}

void AppModel::runExport(const QList<ReviewStatement> &statements, qsizetype skipped) {
    ExportOptions options = m_exportOptions;
    // Merging applies only to an export of all statements. The local copy is changed, so the
    // stored option survives a single export.
    options.merged = options.merged && m_exportAll;
    QList<ExportFile> files = Exporter::uniquingNames(
        Exporter::exportFiles(statements, options, exportLabels(), QDateTime::currentDateTime()));
    if (files.isEmpty() || !m_dialogs)
        return;
    // One file gets a save dialog, several get a folder. saveInFolder may rename entries of files,
    // which is why it takes the list by reference.
    const std::optional<QUrl> location =
        files.size() == 1 ? saveFile(files.first(), options.format) : saveInFolder(files);
    if (!location)
        return;
    ExportSummary summary{.id = QUuid::createUuid(),
                          .location = *location,
                          .files = files.size(),
                          .skipped = skipped};
    for (const ExportFile &file : std::as_const(files)) {
        summary.rows += file.rows;
        summary.zeroLeftOut += file.zeroRowsLeftOut;
    }
    finishExport(statements, summary);
}

std::optional<QUrl> AppModel::saveFile(const ExportFile &file, ExportFormat format) {
    const std::optional<QUrl> url = m_dialogs->chooseSaveFile(
        file.name, fileExtension(format),
        localized("Check the file before you import it: it holds what the statement says."));
    if (!url || url->isEmpty())
        return std::nullopt;
    if (const std::optional<QString> error =
            writeExportFile(url->toLocalFile(), file.data, WriteMode::replace)) {
        setErrorMessage(*error);
        return std::nullopt;
    }
    return url;
}

std::optional<QUrl> AppModel::saveInFolder(QList<ExportFile> &files) {
    const std::optional<QUrl> folder = m_dialogs->chooseFolder(
        localized("Export Here"),
        localized("Choose a folder for %lld files. Nothing is replaced without asking.",
                  {files.size()}));
    if (!folder || folder->isEmpty())
        return std::nullopt;
    const QDir dir(folder->toLocalFile());
    // Folders, hidden entries and system entries are listed too, since each of them occupies its
    // name.
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QSet<QString> takenLower;
    // Names are compared in lower case, so a new "March.csv" clashes with an existing "march.csv".
    for (const QString &entry : entries)
        takenLower.insert(entry.toLower());
    QStringList clashes;
    for (const ExportFile &file : std::as_const(files)) {
        if (takenLower.contains(file.name.toLower()))
            clashes.append(file.name);
    }
    // Replace overwrites only the files that clashed when the user was asked;
    // every other file is written as a new one, so a name taken meanwhile
    // fails instead of replacing a file nobody agreed to lose.
    QSet<QString> replaced;
    if (!clashes.isEmpty()) {
        const QString message = localized("%lld of these files already exist in “%@”.",
                                          {clashes.size(), dir.dirName()});
        // With six clashes the message says 6 and the detail lists four. The minimum keeps first()
        // within a shorter list.
        const QString detail = clashes.first(std::min(clashes.size(), listedClashes)).join('\n');
        switch (m_dialogs->settleClashes(message, detail)) {
        case AppDialogs::ClashAnswer::keepBoth: {
            QSet<QString> taken(entries.cbegin(), entries.cend());
            // Each chosen name joins the taken ones before the next file is named. The replaced
            // set stays empty here, so these files are all written as new.
            for (ExportFile &file : files) {
                file.name = Exporter::uniqueName(file.name, taken);
                taken.insert(file.name);
            }
            break;
        }
        case AppDialogs::ClashAnswer::replace:
            replaced = QSet<QString>(clashes.cbegin(), clashes.cend());
            break;
        case AppDialogs::ClashAnswer::cancel:
            return std::nullopt;
        }
    }
    for (const ExportFile &file : std::as_const(files)) {
        const WriteMode mode =
            replaced.contains(file.name) ? WriteMode::replace : WriteMode::newOnly;
        // The first failure ends the export: later files are not written, and the caller gets no
        // place, hence no summary.
        if (const std::optional<QString> error =
                writeExportFile(dir.filePath(file.name), file.data, mode)) {
            setErrorMessage(*error);
            return std::nullopt;
        }
    }
    return folder;
}

void AppModel::finishExport(const QList<ReviewStatement> &statements,
                            const ExportSummary &summary) {
    // Statements are matched by id, not position, because the list was copied before the dialogs
    // and the model's own may differ by now. One removed meanwhile is simply not found.
    QSet<QUuid> exported;
    for (const ReviewStatement &statement : statements)
        exported.insert(statement.id);
    changeStatements([&](QList<ReviewStatement> &list) {
        for (qsizetype s = 0; s < list.size(); ++s) {
            // Reading through at() does not detach the shared list; the writing operator is used
            // only where a mark really has to be cleared.
            if (list.at(s).unsavedEdits && exported.contains(list.at(s).id))
                list[s].unsavedEdits = false;
        }
    });
    setExportSummary(summary);
}

} // namespace tamberlode
