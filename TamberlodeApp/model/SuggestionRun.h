#pragma once

#include "TamberlodeKit/categories/CategorySuggester.h"

#include <QList>
#include <QUuid>

#include <memory>
#include <stop_token>

namespace tamberlode {

// One account's category-suggestion run: its batches, taken from the rows as
// they were when it started, sent to the model one after the other.
struct SuggestionRun {
    QList<QList<ReviewRow>> batches;
    qsizetype next = 0;
    std::shared_ptr<const CategorySuggester> suggester;
    bool isCard = false;
    QUuid statementID;
    QUuid accountID;
    std::stop_source stop;
};

} // namespace tamberlode
