/*
 * Works out what the export sheet says about one statement: its status, its missing dates, the
 * boxes the user may tick and the notes that need no tick. ExportRowContent::of reads the
 * statement and calls the sentence functions; it changes nothing, so a tick shows here only after
 * the statement itself has recorded it.
 */
#include "TamberlodeApp/shell/ExportRowContent.h"

#include "TamberlodeApp/window/HeaderTexts.h"
#include "TamberlodeApp/window/UiText.h"
#include "TamberlodeKit/review/MoneyText.h"

namespace tamberlode {

namespace {

QString withLabel(const QString &sentence, const ReviewAccount &account, qsizetype index,
                  bool multiAccount) {
    if (!multiAccount)
        return sentence;
    return accountLabel(account, index) + QStringLiteral(": ") + sentence;
}

} // namespace

QString balanceCheckText(const ReviewAccount &account, qsizetype index, bool multiAccount) {
    const std::optional<qint64> gap = account.gap();
    // The size of the gap: the grouped money text without its sign.
    const QString sentence =
        gap ? uiText("Doesn’t balance (off by %@). Export anyway: I’ve checked the rows.",
                     {MoneyText::text(*gap).remove(QLatin1Char('-'))})
            : uiText("Balance not checked. Export anyway: I’ve checked the rows.");
    return withLabel(sentence, account, index, multiAccount);
}

QString notesCheckText(qsizetype flagged, qsizetype notes, bool dateOrderDoubt) {
    QStringList parts;
    if (flagged >= 1)
        parts.append(uiText("%lld rows still flagged", {qint64(flagged)}));
    if (notes > 0)
        parts.append(uiText("%lld reading notes", {qint64(notes)}));
    if (dateOrderDoubt)
        parts.append(uiText("dates may be in the wrong order"));
    return uiText("%@. Export anyway: I’ve looked at them.", {parts.join(QStringLiteral("; "))});
}

QString derivedBalanceNote(const ReviewAccount &account, qsizetype index, bool multiAccount) {
    if (!multiAccount)
        return uiText(
            "Adds up, but the opening and closing balance were worked out from the running "
            "balance.");
    return uiText("%@: adds up, but its opening and closing balance were worked out from the "
                  "running balance.",
                  {accountLabel(account, index)});
}

ExportRowContent ExportRowContent::of(const ReviewStatement &statement) {
    ExportRowContent content;
    // The order decides the status: a proven statement is green even if it is also ready to
    // export, so "Checked by you" is left for those that are ready without being proven.
    if (statement.allProven()) {
        content.symbol = QStringLiteral("checkmark.seal.fill");
        content.color = StatusColor::green;
        content.status = uiText("Balances, nothing to check");
    } else if (statement.readyToExport()) {
        content.symbol = QStringLiteral("checkmark.circle");
        content.color = StatusColor::orange;
        content.status = uiText("Checked by you");
    } else {
        content.symbol = QStringLiteral("exclamationmark.triangle.fill");
        content.color = StatusColor::red;
        content.status = uiText("Needs a look before export");
    }
    content.name = statement.name;
    content.rows = uiText("%lld rows", {qint64(statement.rowCount())});
    if (const qsizetype undated = statement.dateNoteCount(); undated >= 1)
        content.missingDates =
            uiText("%lld rows need a date before this statement can be exported: their date "
                   "wasn’t read. Set them in the grid.",
                   {qint64(undated)});
    const bool multi = statement.accounts.size() >= 2;
    // An account adds at most one line. If it does not balance it gets a box, which stays in the
    // list, ticked, once settled; if it balances, it gets a note only when its end balances came
    // from the running balance.
    for (qsizetype i = 0; i < statement.accounts.size(); ++i) {
        const ReviewAccount &account = statement.accounts.at(i);
        if (!account.balances())
            content.checks.append(
                {account.id, balanceCheckText(account, i, multi), account.settled()});
        else if (account.endsFromRunningBalance)
            content.derivedNotes.append(derivedBalanceNote(account, i, multi));
    }
    const ReviewIssues issues = statement.issues();
    // Appended after the accounts, with a null id that tells this box from the balance boxes.
    if (!issues.isEmpty())
        content.checks.append({QUuid(),
                               notesCheckText(issues.flaggedRows, issues.notes, issues.dateOrder),
                               statement.issuesConfirmed()});
    return content;
}

} // namespace tamberlode
