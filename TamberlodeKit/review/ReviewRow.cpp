/*
 * Turns parsed transactions into review rows and decides which notes on a row still count.
 * fromTransaction sorts the parser's flags into one date note and a list of read flags;
 * markChecked, yearUnknown and reasons then work on these two, telling kinds of note apart by
 * their wording.
 */
#include "TamberlodeKit/review/ReviewRow.h"

#include "TamberlodeKit/reading/StatementResult.h"

namespace tamberlode {

namespace {

bool isDateFlag(const QString &flag) {
    return (flag.startsWith(QLatin1String("date ")) &&
            flag.contains(QLatin1String("can't be read in this date order"))) ||
           flag.startsWith(QLatin1String("year unknown"));
}

} // namespace

bool isYearUnknownNote(const std::optional<QString> &note) {
    return note && note->startsWith(QLatin1String("year unknown"));
}

ReviewRow ReviewRow::fromTransaction(const Transaction &transaction) {
    ReviewRow row{.id = QUuid::createUuid(),
                  .date = transaction.date,
                  .description = transaction.description,
                  .cents = transaction.cents,
                  .balance = transaction.balance,
                  .page = transaction.page,
                  .box = transaction.box};
    for (const QString &flag : transaction.flags) {
        // The review finds balance breaks itself.
        if (flag.startsWith(QLatin1String("running balance doesn't match")))
            continue;
        // Only the first date flag becomes the note; later ones are dropped rather than kept as
        // read flags.
        if (isDateFlag(flag)) {
            if (!row.dateNote)
                row.dateNote = flag;
            continue;
        }
        row.readFlags.append(flag);
    }
    return row;
}

bool ReviewRow::yearUnknown() const {
    return isYearUnknownNote(dateNote);
}

// The read flags stay in the row; reasons() leaves them out while checked is set.
void ReviewRow::markChecked() {
    checked = true;
    if (!yearUnknown())
        dateNote.reset();
}

void ReviewRow::acceptSuggestion() {
    if (!suggestedCategory)
        return;
    category = std::move(suggestedCategory);
    // A moved-from optional still holds a value, so without the reset the row would go on counting
    // as having a suggestion.
    suggestedCategory.reset();
}

QStringList ReviewRow::reasons() const {
    QStringList result;
    if (dateNote)
        result.append(*dateNote);
    if (!checked)
        result.append(readFlags);
    return result;
}

} // namespace tamberlode
