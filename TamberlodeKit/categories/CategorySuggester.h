#pragma once

#include "AIKit/AISession.h"
#include "TamberlodeKit/review/ReviewRows.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <chrono>
#include <memory>
#include <stop_token>

namespace tamberlode {

// Suggests a category for each row of a batch of one account: asks the model
// once, with the rows' descriptions and a schema that allows only the built-in
// names, and merges its answer with the keyword rules (a rule-first category
// beats the model; the rules fill in what the model left out). Any failure of
// the model leaves the rules to answer alone.
class CategorySuggester {
public:
    static constexpr int batchSize = 15;
    static const QString &instructions();

    CategorySuggester(std::shared_ptr<AIModel> model, std::chrono::nanoseconds timeout);

    // The rows without a category and without a suggestion, in order, cut
    // into batches of `batchSize`.
    static QList<QList<ReviewRow>> batches(const ReviewRows &rows);

    // The suggestion for each row that gets one, by row id. Blocks while the
    // model answers (see AISession: run it off the GUI thread); never fails.
    // A cancelled call still gives the rules' guesses.
    QHash<QUuid, QString> suggest(const QList<ReviewRow> &rows, bool isCard,
                                  std::stop_token stop = {}) const;

    // The request's parts for the given (unique) rows.
    static QString prompt(const QList<ReviewRow> &rows, bool isCard);
    static AISchema answerSchema(qint64 lines);

private:
    AISession m_session;
};

} // namespace tamberlode
