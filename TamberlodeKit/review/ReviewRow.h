#pragma once

#include "TamberlodeKit/text/Day.h"

#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tamberlode {

struct Transaction;

// One row of an account under review. Its id is fixed when the row is made and
// survives every edit, undo and redo.
struct ReviewRow {
    // Every member has an initialiser, so designated initialisers may leave any out.
    QUuid id{};
    Day date{};
    QString description{};
    qint64 cents = 0;                // positive for money in, on cards too
    std::optional<qint64> balance{}; // printed running balance after this row
    int page = 0;                    // page number, counting from 1
    std::optional<QRectF> box{};     // on its page; absent for rows the user added
    QStringList readFlags{};         // the parser's notes on the row
    bool checked = false;
    bool edited = false;
    // The date is unsure (date order or year); blocks export while present.
    std::optional<QString> dateNote{};
    std::optional<QString> category{};
    std::optional<QString> suggestedCategory{};

    friend bool operator==(const ReviewRow &, const ReviewRow &) = default;

    // A new row, with a new id, from a parsed transaction.
    static ReviewRow fromTransaction(const Transaction &transaction);

    bool hasDateNote() const { return dateNote.has_value(); }
    bool yearUnknown() const;

    // Checked rows no longer show their read flags; a date-order note goes too,
    // but a missing year stays until the year is set.
    void markChecked();
    void acceptSuggestion();

    // The date note, then the read flags unless the row is checked.
    QStringList reasons() const;
    // reasons() is not empty, without building it.
    bool hasReasons() const { return dateNote.has_value() || (!checked && !readFlags.isEmpty()); }
};

// Notes that begin with this leave the year of a row's date open.
bool isYearUnknownNote(const std::optional<QString> &note);

} // namespace tamberlode
