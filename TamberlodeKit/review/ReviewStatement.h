#pragma once

#include "TamberlodeKit/reading/DateOrder.h"
#include "TamberlodeKit/reading/RegionHints.h"
#include "TamberlodeKit/reading/StatementResult.h"
#include "TamberlodeKit/review/ReviewAccount.h"
#include "TamberlodeKit/review/ReviewIssues.h"
#include "TamberlodeKit/text/Day.h"

#include <QList>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>

namespace tamberlode {

class PdfBytes;

// One opened statement PDF under review. Like its accounts, every derived
// value is computed from the fields at every read.
struct ReviewStatement {
    // Every member has an initialiser, so designated initialisers may leave any out.
    // A date typed into a row, and whether it settles the row's date note.
    struct TypedDay {
        Day day;
        bool settlesNote = false;
        friend bool operator==(const TypedDay &, const TypedDay &) = default;
    };

    QUuid id{};
    QString name{}; // the PDF's file name without its extension
    QUrl url{};
    QString fingerprint{};
    QList<QSizeF> pageSizes{}; // by page index, in points
    std::optional<Day> periodStart{};
    std::optional<Day> periodEnd{};
    QList<ReviewAccount> accounts{};
    QStringList warnings{};    // the parser's statement notes, bar those on pages without text
    QList<int> scannedPages{}; // page numbers, counting from 1
    RegionHints hints{};
    DateOrder dateOrder = DateOrder::monthFirst;
    bool unsavedEdits = false;
    std::optional<ReviewIssues> confirmedIssues{};
    // The file's bytes as they were read, which the page preview draws: rows
    // and pages come from the same bytes, whatever becomes of the file.
    std::shared_ptr<const PdfBytes> bytes{};

    friend bool operator==(const ReviewStatement &, const ReviewStatement &) = default;

    // A statement with new account and row ids from a parse result.
    static ReviewStatement fromResult(QUuid id, QString name, QUrl url, QString fingerprint,
                                      QList<QSizeF> pageSizes, StatementResult result,
                                      DateOrder dateOrder);

    // Works out every account's figures now (see ReviewAccount).
    void workOutFigures() const;

    qsizetype rowCount() const;
    qsizetype dateNoteCount() const;
    qsizetype yearUnknownCount() const;
    qsizetype likelyRowCount() const;
    bool allBalance() const;
    bool allProven() const;
    bool allPagesScanned() const;
    bool hasUnsettledAccount() const;

    ReviewIssues issues() const;
    bool dateOrderInDoubt() const;
    // Empty issues need no confirmation; otherwise the confirmed issues must
    // equal the current ones exactly.
    bool issuesConfirmed() const;
    void confirmIssues() { confirmedIssues = issues(); }
    void clearIssueConfirmation() { confirmedIssues.reset(); }

    // Has rows, no date notes, every account settled and the issues confirmed.
    bool readyToExport() const;

    // The index of the first account holding a row with this id.
    std::optional<qsizetype> accountIndex(const QUuid &rowId) const;

    // Gives the rows whose year is unknown this year where their day exists in
    // it; returns how many changed. Years outside 1900-2200 change nothing.
    qsizetype setYear(int year);

    // Reads a date typed into `row` in the statement's date order.
    std::optional<TypedDay> day(const QString &typed, const ReviewRow &row) const;

    // This (restored) copy with the suggestions of `current` carried over, so
    // that undo and redo keep suggestions that arrived later and never bring
    // back a dismissed one.
    ReviewStatement carryingSuggestions(const ReviewStatement &current,
                                        const QSet<QUuid> &dismissed) const;
};

} // namespace tamberlode
