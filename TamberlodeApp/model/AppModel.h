#pragma once

#include "AIKit/AIAvailability.h"
#include "TamberlodeApp/model/AppDialogs.h"
#include "TamberlodeApp/model/ExportSummary.h"
#include "TamberlodeApp/model/Question.h"
#include "TamberlodeKit/export/ExportFile.h"
#include "TamberlodeKit/export/ExportLabels.h"
#include "TamberlodeKit/export/ExportOptions.h"
#include "TamberlodeKit/reading/DateOrder.h"
#include "TamberlodeKit/reading/ReadFailure.h"
#include "TamberlodeKit/review/ReviewStatement.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QUndoStack>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tamberlode {

class PageImages;
struct SuggestionRun;

// The one application state: the open statements, the selection, the
// settings, and every operation the windows and commands call (one per user
// action). Lives on the GUI thread. Every observed field has a getter and a
// change signal that fires only when the value changes; `statementsChanged`
// and `exportSummaryChanged` fire on every assignment. Optional ids are null
// QUuids when absent.
class AppModel : public QObject {
    Q_OBJECT

public:
    using StatementChange = std::function<void(ReviewStatement &)>;
    using RowChange = std::function<void(ReviewRow &)>;

    // With `persist`, the settings are read now and written after every change,
    // and unexported edits are asked about before they are lost.
    explicit AppModel(bool persist, QObject *parent = nullptr);
    ~AppModel() override;

    // --- Collaborators handed over by the window -------------------------------

    // The questions and panels; the model owns them. Without any, every
    // question is answered "Cancel" and every panel is cancelled.
    void setDialogs(std::unique_ptr<AppDialogs> dialogs);
    AppDialogs *dialogs() const { return m_dialogs.get(); }

    // The window's undo stack, held weakly. Until it is set, edits apply but
    // register no step, and clearing the history does nothing.
    QUndoStack *undoManager() const { return m_undoManager; }
    void setUndoManager(QUndoStack *stack) { m_undoManager = stack; }

    // Brings the main window back (after a cancelled quit); set by the window.
    const std::function<void()> &openWindowAction() const { return m_openWindowAction; }
    void setOpenWindowAction(std::function<void()> action) {
        m_openWindowAction = std::move(action);
    }

    // --- Stored fields --------------------------------------------------------------

    bool persist() const { return m_persist; }
    PageImages *images() const { return m_images; }

    // The open statements, in the order they were added. Every change runs
    // the statements rule (the selection stays on an open statement) and
    // emits once.
    const QList<ReviewStatement> &statements() const { return m_statements; }
    void setStatements(QList<ReviewStatement> statements);

    QUuid selectedID() const { return m_selectedID; }
    // A different id shows that statement's first account with no row selected.
    void setSelectedID(const QUuid &id);

    int accountIndex() const { return m_accountIndex; }
    // Negative values count as 0; a different value empties the row selection.
    void setAccountIndex(int index);

    const QSet<QUuid> &rowSelection() const { return m_rowSelection; }
    void setRowSelection(QSet<QUuid> selection);

    bool onlyToCheck() const { return m_onlyToCheck; }
    void setOnlyToCheck(bool on);

    // Names of the files being read, one entry per read under way.
    const QStringList &reading() const { return m_reading; }

    DateOrder defaultDateOrder() const { return m_defaultDateOrder; }
    void setDefaultDateOrder(DateOrder order);

    const ExportOptions &exportOptions() const { return m_exportOptions; }
    void setExportOptions(const ExportOptions &options);

    bool exportAll() const { return m_exportAll; }
    void setExportAll(bool all);

    bool showExport() const { return m_showExport; }
    void setShowExport(bool show);

    const std::optional<ExportSummary> &exportSummary() const { return m_exportSummary; }
    void setExportSummary(std::optional<ExportSummary> summary);

    // One finished sentence for the window's error alert; it clears it.
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    void setErrorMessage(std::optional<QString> message);

    QUuid confirmAccount() const { return m_confirmAccount; }
    void setConfirmAccount(const QUuid &accountID);

    // Grid cells in text editing; "Delete Rows" waits while above 0.
    int editingCells() const { return m_editingCells; }
    void setEditingCells(int count);

    // The user agreed to lose unexported edits at a window close or quit.
    bool discardConfirmed() const { return m_discardConfirmed; }
    // A question is on screen.
    bool asking() const { return m_asking; }

    bool suggestCategories() const { return m_suggestCategories; }
    void setSuggestCategories(bool on);

    const AIAvailability &aiStatus() const { return m_aiStatus; }
    void setAiStatus(const AIAvailability &status);

    QUuid suggestingAccount() const { return m_suggestingAccount; }
    const QSet<QUuid> &suggestedAccounts() const { return m_suggestedAccounts; }
    const QSet<QUuid> &dismissedSuggestions() const { return m_dismissedSuggestions; }

    // --- Derived values, computed at every read ------------------------------------

    std::optional<qsizetype> selectedIndex() const;
    std::optional<ReviewStatement> selected() const;
    // The selected statement's account at accountIndex, clamped to the last one.
    std::optional<ReviewAccount> account() const;
    // All rows of the account, or with onlyToCheck its likely and selected rows.
    ReviewRows visibleRows() const;
    std::optional<ReviewRow> firstSelectedRow() const;
    // Rows of the account with a suggestion and no category.
    qsizetype pendingSuggestionCount() const;
    // Whether the account named by confirmAccount has rows with suspects.
    bool confirmAccountHasLikelyRows() const;
    // What the export sheet lists: every open statement with rows, or the
    // selected one when it has rows.
    QList<ReviewStatement> exportCandidates() const;
    // Open statements with unexported edits, in list order; none without persist.
    QList<ReviewStatement> unexportedStatements() const;

    // --- Opening and reading ---------------------------------------------------------

    // Asks for PDFs and folders and opens them.
    void showOpenPanel();
    // Expands folders, keeps at most 100 PDFs, and starts one read per file;
    // returns at once. Without an order, defaultDateOrder is used. `left`
    // counts files the user gave that did not reach us (a hand-over too
    // long): like PDFs over the limit, they are reported as not opened.
    void open(const QList<QUrl> &urls, std::optional<DateOrder> dateOrder = std::nullopt,
              qsizetype left = 0);
    // The PDFs to open, in order: each folder (or link to one) searched all
    // the way down (dot-names skipped, linked folders not entered) and sorted
    // by path in natural order, in its place among the files.
    static QList<QUrl> pdfURLs(const QList<QUrl> &urls);
    // Reads one file into a statement; none when it cannot be read as an
    // unlocked PDF, and then `failure`, when given, says why. Touches no model
    // state: runs on any thread.
    static std::optional<ReviewStatement> makeStatement(const QUrl &url, DateOrder dateOrder,
                                                        const QUuid &id,
                                                        ReadFailure *failure = nullptr);

    // --- Read Again, closing and quitting ------------------------------------------

    void readAgain(const QUuid &statementID, DateOrder dateOrder);
    void closeStatement(const QUuid &statementID);
    bool shouldCloseWindow();
    bool shouldQuit();

    // --- Undoable edits -----------------------------------------------------------------

    // The one undoable edit: keeps a copy of the statement, applies the change,
    // marks the statement unsaved and registers a step under the action name.
    void edit(const QUuid &statementID, const QString &actionName, const StatementChange &change);
    // Applies a change to a row found by id and marks it edited.
    static void updateRow(ReviewStatement &statement, const QUuid &rowID, const RowChange &change);
    // The same without marking the row edited.
    static void changeRow(ReviewStatement &statement, const QUuid &rowID, const RowChange &change);
    void editSelectedRows(const QString &actionName, const RowChange &change);
    void markAsChecked(const QString &actionName);
    void reverseSign(const QString &actionName);
    // The cell commits. False: the text was refused and nothing changed.
    bool setDate(const QString &text, const QUuid &rowID);
    void setDescription(const QString &text, const QUuid &rowID);
    bool setAmount(const QString &text, const QUuid &rowID);
    bool setBalance(const QString &text, const QUuid &rowID);
    void deleteSelectedRows();
    void addRow();
    // The year banner: gives the selected statement's rows of unknown year
    // this year, as one step named `actionName`; a year outside 1900-2200
    // changes nothing.
    void setYear(int year, const QString &actionName);

    // --- Balances, confirmations and row selection -------------------------------

    bool setOpening(const QString &text);
    bool setClosing(const QString &text);
    void selectNextRowToCheck();
    void selectLikelyRows();
    void confirmBalance(const QUuid &accountID, bool confirmed);
    void confirmIssues(const QUuid &statementID, bool confirmed);

    // --- Export -------------------------------------------------------------------------

    void showExportSheet(bool all);
    // The sheet's Export button: hides the sheet and queues the run of the
    // ready candidates. (`export` is a C++ keyword.)
    void exportStatements();
    static ExportLabels exportLabels();

    // --- Category suggestions -----------------------------------------------------

    void suggestCategoriesIfNeeded();
    void acceptCategories();
    void acceptCategory(const QUuid &rowID);
    void setCategory(const QString &text, const QUuid &rowID);
    void dismissSuggestions();
    // The time limit of one batch's model call (30 seconds).
    std::chrono::milliseconds suggestionTimeout() const { return m_suggestionTimeout; }
    void setSuggestionTimeout(std::chrono::milliseconds timeout) { m_suggestionTimeout = timeout; }

    // --- Other ------------------------------------------------------------------------------

    void showAboutPanel();

signals:
    void statementsChanged();
    void selectedIDChanged();
    void accountIndexChanged();
    void rowSelectionChanged();
    void onlyToCheckChanged();
    void readingChanged();
    void defaultDateOrderChanged();
    void exportOptionsChanged();
    void exportAllChanged();
    void showExportChanged();
    void exportSummaryChanged();
    void errorMessageChanged();
    void confirmAccountChanged();
    void editingCellsChanged();
    void suggestCategoriesChanged();
    void aiStatusChanged();
    void suggestingAccountChanged();

private:
    friend class StatementSnapshotCommand;

    // The handler of every undo and redo: puts the snapshot back (keeping
    // later suggestions) and gives the statement as it was.
    std::optional<ReviewStatement> restore(const ReviewStatement &snapshot);
    void changeStatements(const std::function<void(QList<ReviewStatement> &)> &change);
    void applyStatementsRule();
    std::optional<qsizetype> indexOf(const QUuid &statementID) const;
    const ReviewStatement *selectedStatement() const;
    std::optional<qsizetype> currentAccountIndex() const;
    const ReviewAccount *currentAccount() const;
    const ReviewRow *currentRow(const QUuid &rowID) const;
    void clearUndoHistory();
    bool askQuestion(const Question &question);
    std::optional<Question> closeOrQuitQuestion(bool quitting) const;
    bool confirmDiscard(bool quitting);

    // `done` gets the statement, or why there is none.
    void startRead(const QUrl &url, DateOrder dateOrder, const QUuid &id,
                   std::function<void(std::optional<ReviewStatement>, ReadFailure)> done);
    void finishRead(const QString &name, const QUrl &url, std::optional<ReviewStatement> statement,
                    ReadFailure failure);
    // Says that `url`, the file of statement `name`, gave no statement, and
    // why when the user can do something about it: it no longer exists, or it
    // is too large. Files that failed alike are named together while the
    // message about them shows.
    void reportUnopened(const QString &name, const QUrl &url, ReadFailure failure);
    enum class Unopened { damaged, gone, tooLarge };
    struct UnopenedFile {
        QString name;
        Unopened why;
    };
    // One sentence per kind of failure, in the order each was first met,
    // naming every file that failed so.
    static QString unopenedMessage(const QList<UnopenedFile> &files);
    static QString unopenedSentence(const QStringList &names, Unopened why);
    void setReading(QStringList reading);
    void removeReading(const QString &name);

    bool setEnd(const QString &text, bool opening);
    template <typename T>
    void setRowField(const QUuid &rowID, const QString &actionName, T ReviewRow::*field,
                     const T &value);

    void runExport(const QList<ReviewStatement> &statements, qsizetype skipped);
    // Where the files went, or none when the user cancelled or a write failed.
    std::optional<QUrl> saveFile(const ExportFile &file, ExportFormat format);
    std::optional<QUrl> saveInFolder(QList<ExportFile> &files);
    void finishExport(const QList<ReviewStatement> &statements, const ExportSummary &summary);

    void runSuggestionBatch(std::shared_ptr<SuggestionRun> run);
    void applySuggestions(const QHash<QUuid, QString> &answers, const QUuid &statementID,
                          const QUuid &accountID);
    void setSuggestingAccount(const QUuid &accountID);

    void saveSettings();
    void loadSettings();

    const bool m_persist;
    PageImages *m_images;
    std::unique_ptr<AppDialogs> m_dialogs;
    QPointer<QUndoStack> m_undoManager;
    std::function<void()> m_openWindowAction;

    QList<ReviewStatement> m_statements;
    QUuid m_selectedID;
    int m_accountIndex = 0;
    QSet<QUuid> m_rowSelection;
    bool m_onlyToCheck = false;
    QStringList m_reading;
    DateOrder m_defaultDateOrder = DateOrder::monthFirst;
    ExportOptions m_exportOptions;
    bool m_exportAll = false;
    bool m_showExport = false;
    std::optional<ExportSummary> m_exportSummary;
    std::optional<QString> m_errorMessage;
    QList<UnopenedFile> m_unopened; // the files the unopened message names
    QUuid m_confirmAccount;
    int m_editingCells = 0;
    bool m_discardConfirmed = false;
    bool m_asking = false;
    bool m_suggestCategories = true;
    AIAvailability m_aiStatus;
    QUuid m_suggestingAccount;
    QSet<QUuid> m_suggestedAccounts;
    QSet<QUuid> m_dismissedSuggestions;
    std::chrono::milliseconds m_suggestionTimeout{30000};

    // Stored export options that could not be decoded are kept until the user
    // changes an option, so that a newer version's choice survives.
    bool m_keepStoredExportOptions = false;

    // PDFs are read on the kit's read pool, which nothing waits for at the
    // end; the model calls of suggestions have threads of their own, so that
    // neither waits behind the other.
    std::shared_ptr<SuggestionRun> m_run;
    QThreadPool m_suggestPool;
};

} // namespace tamberlode
