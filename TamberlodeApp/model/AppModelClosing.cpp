/*
 * Guards the operations that can throw review edits away: reading a statement again, closing one,
 * closing the window and quitting. Each asks through askQuestion only when something would be
 * lost, and a refusal or missing dialogs leaves everything as it was. Closing a statement takes
 * effect at once, while Read Again finishes in a callback after the file has been read; both then
 * empty the undo history. A yes at window close or quit is remembered in m_discardConfirmed, which
 * the next edit resets.
 */
#include "TamberlodeApp/model/AppModel.h"

#include "TamberlodeApp/model/AppName.h"
#include "TamberlodeApp/model/Localized.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace tamberlode {

namespace {

// Edits that Read Again would throw away: unexported edits, edited rows, or
// an account the user accepted without it balancing.
bool readAgainLosesEdits(const ReviewStatement &statement) {
    if (statement.unsavedEdits)
        return true;
    // Needed besides the flag because confirmBalance does not set unsavedEdits, so an account
    // accepted by hand would otherwise be replaced without a question.
    return std::any_of(statement.accounts.cbegin(), statement.accounts.cend(),
                       [](const ReviewAccount &account) {
                           return (account.settled() && !account.balances()) ||
                                  std::any_of(account.rows.cbegin(), account.rows.cend(),
                                              [](const ReviewRow &row) { return row.edited; });
                       });
}

} // namespace

bool AppModel::askQuestion(const Question &question) {
    if (!m_dialogs)
        return false;
    // Puts the previous value back on return rather than plain false, so a question asked while
    // another is open leaves m_asking true for the outer one.
    const QScopedValueRollback asking(m_asking, true);
    return m_dialogs->ask(question);
}

void AppModel::clearUndoHistory() {
    if (m_undoManager)
        m_undoManager->clear();
}

void AppModel::readAgain(const QUuid &statementID, DateOrder dateOrder) {
    const std::optional<qsizetype> index = indexOf(statementID);
    if (!index)
        return;
    const ReviewStatement &statement = m_statements.at(*index);
    // Copied because the list can change while the question is open, which would leave the
    // `statement` reference dangling.
    const QString name = statement.name;
    const QUrl url = statement.url;
    if (readAgainLosesEdits(statement)) {
        const Question question{localized("Read the statement again?"),
                                localized("Your edits to “%@” will be lost.", {name}),
                                localized("Read Again")};
        // Results delivered while the question was open may have closed it.
        if (!askQuestion(question) || !indexOf(statementID))
            return;
    }
    setReading(m_reading + QStringList{name});
    // The read gets the existing id, so the selection and the lookup in the callback still refer
    // to the same statement.
    startRead(url, dateOrder, statementID,
              [this, name, url, statementID](std::optional<ReviewStatement> reading,
                                             ReadFailure failure) {
                  removeReading(name);
                  // The statement stays as it was; the user learns that the
                  // file was not read again.
                  if (!reading) {
                      reportUnopened(name, url, failure);
                      return;
                  }
                  // The index from the start may be out of date by now, so it is looked up again;
                  // a statement closed in the meantime drops the result.
                  const std::optional<qsizetype> at = indexOf(statementID);
                  if (!at)
                      return;
                  changeStatements(
                      [&](QList<ReviewStatement> &list) { list[*at] = std::move(*reading); });
                  // The selected ids belong to rows of the replaced reading.
                  setRowSelection({});
                  // Old snapshots carry the same statement id, so an undo would find the statement
                  // and put the previous reading back over the new one. The stack is shared, so
                  // steps of other statements go too.
                  clearUndoHistory();
              });
}

void AppModel::closeStatement(const QUuid &statementID) {
    const std::optional<qsizetype> index = indexOf(statementID);
    if (!index)
        return;
    if (m_statements.at(*index).unsavedEdits) {
        const Question question{
            localized("Close “%@”?", {m_statements.at(*index).name}),
            localized("You’ve edited it since it was last exported. Your edits will be lost."),
            localized("Close")};
        if (!askQuestion(question) || !indexOf(statementID))
            return;
    }
    // Removes by id, since the index found before the question may point to another statement by
    // now.
    changeStatements([&](QList<ReviewStatement> &list) {
        list.removeIf([&](const ReviewStatement &s) { return s.id == statementID; });
    });
    clearUndoHistory();
}

std::optional<Question> AppModel::closeOrQuitQuestion(bool quitting) const {
    struct Wording {
        const char *one;     // names the statement
        const char *several; // counts the statements
        const char *detail;  // names the application
        const char *action;
    };
    static const Wording close{
        "Close the window with edits to “%@” not exported?",
        "Close the window with edits to %lld statements not exported?",
        "Closing the window quits %@. It doesn’t keep copies of your statements, so your review "
        "edits will be lost.",
        "Close and Quit"};
    static const Wording quit{
        "Quit with edits to “%@” not exported?", "Quit with edits to %lld statements not exported?",
        "%@ doesn’t keep copies of your statements, so your review edits will be lost.", "Quit"};

    const QList<ReviewStatement> unexported = unexportedStatements();
    if (unexported.isEmpty())
        return std::nullopt;
    const Wording &wording = quitting ? quit : close;
    const bool one = unexported.size() == 1;
    // One unexported statement is named in the title; with three, the title gives the number 3
    // instead.
    return Question{one ? localized(wording.one, {unexported.first().name})
                        : localized(wording.several, {unexported.size()}),
                    localized(wording.detail, {appName()}), localized(wording.action)};
}

bool AppModel::confirmDiscard(bool quitting) {
    const std::optional<Question> question = closeOrQuitQuestion(quitting);
    // An earlier yes is enough, so a quit that follows a confirmed window close asks nothing more.
    // With nothing to lose the flag stays false, and edits made later are still asked about.
    if (!question || m_discardConfirmed)
        return true;
    // Only the quit refuses while another question is on screen.
    if ((quitting && m_asking) || !askQuestion(*question))
        return false;
    m_discardConfirmed = true;
    return true;
}

bool AppModel::shouldCloseWindow() {
    return confirmDiscard(false);
}

bool AppModel::shouldQuit() {
    return confirmDiscard(true);
}

} // namespace tamberlode
