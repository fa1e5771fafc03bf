#pragma once

#include "TamberlodeKit/reading/Scoring.h"
#include "TamberlodeKit/text/Day.h"
#include "TamberlodeKit/text/FileError.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace tamberlode {

// The invented statements drawn for trying the application.
enum class SampleStatement { checking, card, scannedPage, dayFirst };

// "checking", "card", "scannedPage", "dayFirst"
QString rawValue(SampleStatement sample);
std::optional<SampleStatement> sampleStatementFromRaw(const QString &raw);
QList<SampleStatement> allSampleStatements();

// One row of a sample; positive cents are money in, on the card too.
struct SampleRow {
    Day day;
    QString desc;
    qint64 cents = 0;

    friend bool operator==(const SampleRow &, const SampleRow &) = default;
};

// What a sample's parse should give: its opening balance and rows, and whether
// its balances add up from what can be read (a scanned page hides rows).
struct SampleExpectation {
    qint64 opening = 0;
    QList<SampleRow> rows;
    bool reconciles = true;

    friend bool operator==(const SampleExpectation &, const SampleExpectation &) = default;
};

// "Riverbend Checking March 2026" ...
QString title(SampleStatement sample);

// Draws the sample as "<title>.pdf" into the folder and gives the file's path.
// Needs a QGuiApplication; may run on any thread.
std::variant<QString, FileError> write(SampleStatement sample, const QString &folder);

SampleExpectation expectedRows(SampleStatement sample);
// The expected rows for scoring a parse, each with the running balance the
// sample prints beside it (none on the card).
QList<TruthRow> sampleTruth(SampleStatement sample);

} // namespace tamberlode
