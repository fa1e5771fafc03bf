#pragma once

#include "TamberlodeApp/window/StatusColor.h"
#include "TamberlodeKit/review/ReviewStatement.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tamberlode {

// What the export sheet says about one statement: whether it will be
// exported, what stands in the way, and the confirmations the user can give.
struct ExportRowContent {
    // One "Export anyway" box: a balance of an account (`accountID` set) or
    // the statement's issues (`accountID` null).
    struct Check {
        QUuid accountID;
        QString text;
        bool ticked = false;
        friend bool operator==(const Check &, const Check &) = default;
    };

    QString symbol;
    StatusColor color = StatusColor::red;
    QString status;
    QString name;
    QString rows;
    QString missingDates; // empty: no line
    QList<Check> checks;  // balances in account order, then the issues
    QStringList derivedNotes;

    friend bool operator==(const ExportRowContent &, const ExportRowContent &) = default;

    static ExportRowContent of(const ReviewStatement &statement);
};

// The balance box's sentence; `multiAccount` puts the account's label first.
QString balanceCheckText(const ReviewAccount &account, qsizetype index, bool multiAccount);

// The issues box's sentence: the parts that apply, joined by "; ".
QString notesCheckText(qsizetype flagged, qsizetype notes, bool dateOrderDoubt);

QString derivedBalanceNote(const ReviewAccount &account, qsizetype index, bool multiAccount);

} // namespace tamberlode
