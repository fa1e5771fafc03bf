#pragma once

#include "TamberlodeKit/reading/StatementResult.h"
#include "TamberlodeKit/text/FileError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace tamberlode {

// One expected row of a statement, as a truth file gives it.
struct TruthRow {
    QString date; // "2026-03-05", compared as text
    QString description;
    qint64 cents = 0; // positive for money in
    std::optional<qint64> balance;

    friend bool operator==(const TruthRow &, const TruthRow &) = default;
};

// How a parse compares with the rows expected of it.
struct StatementScore {
    QString id;
    int truthCount = 0;
    int parsedCount = 0;
    int correct = 0;
    int amountWrong = 0;
    int descWrong = 0;
    int dateWrong = 0;
    int missed = 0;
    int extra = 0;
    int balanceWrong = 0;
    bool expectReconciles = false;
    bool reconciled = false;
    bool warned = false;
    int silentWrong = 0; // errors the result gave no warning about
    QStringList warnings;
    QStringList details; // one line per disagreement

    friend bool operator==(const StatementScore &, const StatementScore &) = default;

    double recall() const;
    double precision() const;
    int matched() const;
    // The share of matched rows whose amount is right.
    double amountAccuracy() const;
    bool perfect() const;
};

// Measures the parser against rows prepared by hand.
namespace Scoring {

// Rows of a truth file: a header row, then date, description, amount and an
// optional balance. A file that is not UTF-8, or holds an amount or balance
// that cannot be read, is an error.
std::variant<QList<TruthRow>, FileError> loadTruth(const QString &path);
// The rows of the parsed truth text, without the header; or why it was refused,
// with the number of the line.
std::variant<QList<TruthRow>, QString> truthRows(const QString &csv);

StatementScore score(const QString &id, const QList<TruthRow> &truth, const StatementResult &result,
                     bool expectReconciles);

// Comma-separated text to rows of fields; quotes as spreadsheets write them,
// rows ended by LF, CR LF or CR.
QList<QStringList> csvRows(const QString &text);
// "-1234.56" -> -123456; no grouping, exactly two decimals.
std::optional<qint64> cents(const QString &text);
// Upper case, letters and digits only, single spaces.
QString normalizedDescription(const QString &description);

} // namespace Scoring
} // namespace tamberlode
