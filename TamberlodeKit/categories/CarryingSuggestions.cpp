/*
 * Copies this statement and fills in category suggestions from `current`, matched by row id, for
 * rows that have neither a category nor a suggestion of their own; dismissed rows end with none.
 */
#include "TamberlodeKit/review/ReviewStatement.h"

#include <QHash>

namespace tamberlode {

ReviewStatement ReviewStatement::carryingSuggestions(const ReviewStatement &current,
                                                     const QSet<QUuid> &dismissed) const {
    QHash<QUuid, QString> suggestions;
    for (const ReviewAccount &account : current.accounts) {
        for (const ReviewRow &row : account.rows) {
            if (row.suggestedCategory)
                suggestions.insert(row.id, *row.suggestedCategory);
        }
    }
    ReviewStatement restored = *this;
    for (ReviewAccount &account : restored.accounts) {
        for (ReviewRow &row : account.rows) {
            if (dismissed.contains(row.id)) {
                row.suggestedCategory.reset();
                continue;
            }
            // An empty category counts as none: with "Travel" to carry, a row holding "" gets it
            // and a row holding "Food" does not.
            const bool hasCategory = row.category && !row.category->isEmpty();
            const auto carried = suggestions.constFind(row.id);
            if (!hasCategory && !row.suggestedCategory && carried != suggestions.cend())
                row.suggestedCategory = *carried;
        }
    }
    return restored;
}

} // namespace tamberlode
